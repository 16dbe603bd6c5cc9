// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsRecordCursor.h"

#include "exchange/xls/XlsLittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads a record's fields in order by moving one position through its data. Every read goes
// through take, which checks the bounds and moves on, so after one read past the end all later
// ones fail too. Text alone heeds the CONTINUE joints; the other reads treat the joined data as
// one run of bytes.
constexpr std::uint8_t kWideCharacters = 0x01;
constexpr std::uint8_t kPhoneticData = 0x04;
constexpr std::uint8_t kFormattingRuns = 0x08;
constexpr int kRunSize = 4;

} // namespace

// A failed take leaves the position and bytes as they were. A negative count fails, so the
// position never goes back.
bool XlsRecordCursor::take(std::ptrdiff_t count, const char*& bytes)
{
    if (m_failed || count < 0 || count > Left()) {
        m_failed = true;
        return false;
    }
    bytes = m_record.data.data() + m_position;
    m_position += count;
    return true;
}

std::optional<std::uint8_t> XlsRecordCursor::U8()
{
    const char* bytes = nullptr;
    if (!take(1, bytes))
        return std::nullopt;
    return std::uint8_t(*bytes);
}

std::optional<std::uint16_t> XlsRecordCursor::U16()
{
    const char* bytes = nullptr;
    if (!take(2, bytes))
        return std::nullopt;
    return XlsLittleEndian::U16At(bytes);
}

std::optional<std::uint32_t> XlsRecordCursor::U32()
{
    const char* bytes = nullptr;
    if (!take(4, bytes))
        return std::nullopt;
    return XlsLittleEndian::U32At(bytes);
}

std::optional<double> XlsRecordCursor::F64()
{
    const char* bytes = nullptr;
    if (!take(8, bytes))
        return std::nullopt;
    const std::uint64_t bits = XlsLittleEndian::U64At(bytes);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool XlsRecordCursor::Skip(std::ptrdiff_t count)
{
    const char* bytes = nullptr;
    return take(count, bytes);
}

// Looks strictly after m_position: at a joint itself it gives the following one, or the record's
// end when none is left.
std::ptrdiff_t XlsRecordCursor::nextJoint() const
{
    const auto joint = std::upper_bound(m_record.continueStarts.cbegin(),
                                        m_record.continueStarts.cend(), m_position);
    return joint == m_record.continueStarts.cend() ? std::ssize(m_record.data) : *joint;
}

std::optional<std::u16string> XlsRecordCursor::Text(int lengthBytes)
{
    std::optional<std::uint16_t> length;
    if (lengthBytes == 1) {
        if (const std::optional<std::uint8_t> shortLength = U8())
            length = *shortLength;
    } else {
        length = U16();
    }
    std::optional<std::uint8_t> options = U8();
    if (!length || !options)
        return std::nullopt;
    std::uint16_t runs = 0;
    std::uint32_t phoneticSize = 0;
    if (*options & kFormattingRuns) {
        const std::optional<std::uint16_t> count = U16();
        if (!count)
            return std::nullopt;
        runs = *count;
    }
    if (*options & kPhoneticData) {
        const std::optional<std::uint32_t> size = U32();
        if (!size)
            return std::nullopt;
        phoneticSize = *size;
    }
    std::u16string text;
    // A character takes at least one byte, so a damaged length reserves no more than the record
    // could hold.
    text.reserve(std::size_t(std::min<std::ptrdiff_t>(*length, Left())));
    while (std::ssize(text) < *length) {
        // A text cut by a CONTINUE record goes on there after a new option byte
        // that says how wide its characters are from then on.
        if (std::binary_search(m_record.continueStarts.cbegin(), m_record.continueStarts.cend(),
                               m_position)) {
            options = U8();
            if (!options)
                return std::nullopt;
        }
        const int width = (*options & kWideCharacters) ? 2 : 1;
        // With 10 narrow characters and a joint after 6, the first turn takes 6; the next reads
        // the new option byte and takes the other 4, as 8 bytes if they are now wide.
        const std::ptrdiff_t fitting = (nextJoint() - m_position) / width;
        const std::ptrdiff_t count = std::min<std::ptrdiff_t>(*length - std::ssize(text), fitting);
        const char* bytes = nullptr;
        // When no whole character fits before the joint or the end, as with one odd byte of a wide
        // text, the loop could not move on.
        if (count <= 0 || !take(count * width, bytes)) {
            m_failed = true;
            return std::nullopt;
        }
        if (width == 2) {
            for (std::ptrdiff_t i = 0; i < count; ++i)
                text.push_back(char16_t(XlsLittleEndian::U16At(bytes + 2 * i)));
        } else {
            // Without the cast to uint8_t a signed char would turn 0xE9 into 0xFFE9.
            for (std::ptrdiff_t i = 0; i < count; ++i)
                text.push_back(char16_t(std::uint8_t(bytes[i])));
        }
    }
    // Both lie after the characters, so skipping them leaves the cursor at the next field.
    if (!Skip(std::ptrdiff_t(runs) * kRunSize) || !Skip(phoneticSize))
        return std::nullopt;
    return text;
}
