/*
 * Takes little-endian numbers and BIFF8 texts off the front of one record's joined data. Each read
 * goes through take, which checks the bytes left and moves the shared position, so a read that
 * fails there makes the reads after it fail too. Text is built from the same reads and also looks
 * at the CONTINUE joints, where a cut text gets a new option byte. The record is held by reference
 * and has to outlive the cursor.
 */
#include "exchange/XlsRecordCursor.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr quint8 kWideCharacters = 0x01;
constexpr quint8 kPhoneticData = 0x04;
constexpr quint8 kFormattingRuns = 0x08;
constexpr int kRunSize = 4;

} // namespace

// bytes points into the record's own data, not to a copy. With 3 bytes left a U32 read fails, and
// a U8 after it gives nothing either, since m_failed is not cleared.
bool XlsRecordCursor::take(qsizetype count, const char*& bytes)
{
    if (m_failed || count < 0 || count > Left()) {
        m_failed = true;
        return false;
    }
    bytes = m_record.data.constData() + m_position;
    m_position += count;
    return true;
}

std::optional<quint8> XlsRecordCursor::U8()
{
    const char* bytes = nullptr;
    if (!take(1, bytes))
        return std::nullopt;
    return quint8(*bytes);
}

std::optional<quint16> XlsRecordCursor::U16()
{
    const char* bytes = nullptr;
    if (!take(2, bytes))
        return std::nullopt;
    return qFromLittleEndian<quint16>(bytes);
}

std::optional<quint32> XlsRecordCursor::U32()
{
    const char* bytes = nullptr;
    if (!take(4, bytes))
        return std::nullopt;
    return qFromLittleEndian<quint32>(bytes);
}

std::optional<double> XlsRecordCursor::F64()
{
    const char* bytes = nullptr;
    if (!take(8, bytes))
        return std::nullopt;
    const quint64 bits = qFromLittleEndian<quint64>(bytes);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool XlsRecordCursor::Skip(qsizetype count)
{
    const char* bytes = nullptr;
    return take(count, bytes);
}

// upper_bound looks past m_position itself, so standing on a joint gives the one after it.
qsizetype XlsRecordCursor::nextJoint() const
{
    const auto joint = std::upper_bound(m_record.continueStarts.cbegin(),
                                        m_record.continueStarts.cend(), m_position);
    return joint == m_record.continueStarts.cend() ? m_record.data.size() : *joint;
}

std::optional<QString> XlsRecordCursor::Text(int lengthBytes)
{
    std::optional<quint16> length;
    if (lengthBytes == 1) {
        if (const std::optional<quint8> shortLength = U8())
            length = *shortLength;
    } else {
        length = U16();
    }
    std::optional<quint8> options = U8();
    if (!length || !options)
        return std::nullopt;
    quint16 runs = 0;
    quint32 phoneticSize = 0;
    if (*options & kFormattingRuns) {
        const std::optional<quint16> count = U16();
        if (!count)
            return std::nullopt;
        runs = *count;
    }
    if (*options & kPhoneticData) {
        const std::optional<quint32> size = U32();
        if (!size)
            return std::nullopt;
        phoneticSize = *size;
    }
    QString text;
    text.reserve(std::min<qsizetype>(*length, Left()));
    while (text.size() < *length) {
        // A text cut by a CONTINUE record goes on there after a new option byte
        // that says how wide its characters are from then on.
        if (std::binary_search(m_record.continueStarts.cbegin(), m_record.continueStarts.cend(),
                               m_position)) {
            options = U8();
            if (!options)
                return std::nullopt;
        }
        const int width = (*options & kWideCharacters) ? 2 : 1;
        // Counted in whole characters: a wide text of 10 with 12 bytes before the joint takes 6
        // here and 4 after the next option byte. An odd byte before a joint gives 0, which ends
        // the reading instead of looping for ever.
        const qsizetype fitting = (nextJoint() - m_position) / width;
        const qsizetype count = std::min<qsizetype>(*length - text.size(), fitting);
        const char* bytes = nullptr;
        if (count <= 0 || !take(count * width, bytes)) {
            m_failed = true;
            return std::nullopt;
        }
        if (width == 2) {
            for (qsizetype i = 0; i < count; ++i)
                text.append(QChar(qFromLittleEndian<quint16>(bytes + 2 * i)));
        } else {
            for (qsizetype i = 0; i < count; ++i)
                text.append(QChar(char16_t(quint8(bytes[i]))));
        }
    }
    // The runs and phonetic data lie after the characters; skipping them puts the cursor on the
    // next text, as reading the shared string table needs.
    if (!Skip(qsizetype(runs) * kRunSize) || !Skip(phoneticSize))
        return std::nullopt;
    return text;
}
