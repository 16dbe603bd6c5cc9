// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsRecordStream.h"

#include "exchange/xls/XlsLittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

// Splits the stream into records by going from header to header. To learn whether a CONTINUE
// record follows, Next reads one header ahead and keeps it in m_next for the next call, with
// m_position already behind it. m_piece starts at m_position throughout, which advance and Seek
// see to. Once m_damaged is set it stays set, and Next gives no more records.
constexpr std::uint16_t kContinue = 0x003C;
constexpr int kRecordHeaderSize = 4;

} // namespace

XlsRecordStream::XlsRecordStream(const XlsCompoundStream& stream)
    : m_stream(stream), m_piece(stream.PieceAt(0))
{
}

std::optional<XlsRecord> XlsRecordStream::Next()
{
    std::optional<Header> header = m_next ? m_next : readHeader();
    m_next.reset();
    if (!header)
        return std::nullopt;
    // Taken from the header, as m_position is already at the data.
    m_offset = header->offset;
    XlsRecord record;
    record.type = header->type;
    // A record with CONTINUE records (the shared strings, mostly) is copied
    // together into room taken once: growing it step by step would touch
    // every page of it again.
    if (mayContinue(header->length)) {
        // For 8224 bytes of data with CONTINUE records of 8224 and 100 bytes, 8224 + 8324 = 16548
        // bytes are reserved.
        const std::int64_t joinedLength = continuedLength(m_position + header->length);
        if (joinedLength > 0)
            record.joined.reserve(std::size_t(header->length + joinedLength));
    }
    if (!readData(header->length, record))
        return std::nullopt;
    // The first header of another type ends the loop and stays in m_next. Each joint is noted
    // before its data is added, so it is the offset of the first byte added.
    while ((m_next = readHeader()) && m_next->type == kContinue) {
        record.continueStarts.push_back(std::ssize(record.data));
        if (!readData(m_next->length, record))
            return std::nullopt;
        m_next.reset();
    }
    // A header cut short after this record is damage too, and the record is given up with it.
    if (m_damaged)
        return std::nullopt;
    return record;
}

bool XlsRecordStream::Seek(std::uint32_t offset)
{
    // The header read ahead belongs to the old place.
    m_next.reset();
    // The end itself is allowed: there is simply no record there.
    if (offset > m_stream.Size()) {
        m_damaged = true;
        return false;
    }
    m_position = offset;
    m_piece = m_stream.PieceAt(offset);
    return true;
}

// Callers keep count within the piece; the next one is fetched only when this one is used up.
void XlsRecordStream::advance(std::size_t count)
{
    m_position += std::int64_t(count);
    m_piece = m_piece.size() > count ? m_piece.substr(count) : m_stream.PieceAt(m_position);
}

bool XlsRecordStream::read(std::size_t count, char* bytes)
{
    while (count > 0) {
        if (m_piece.empty())
            return false;
        const std::size_t piece = std::min(count, m_piece.size());
        std::memcpy(bytes, m_piece.data(), piece);
        advance(piece);
        bytes += piece;
        count -= piece;
    }
    return true;
}

bool XlsRecordStream::mayContinue(std::uint16_t length) const
{
    // Most records are followed by another within the same piece.
    if (m_piece.size() < std::size_t(length) + kRecordHeaderSize)
        return true;
    return XlsLittleEndian::U16At(m_piece.data() + length) == kContinue;
}

std::int64_t XlsRecordStream::continuedLength(std::int64_t offset) const
{
    std::int64_t length = 0;
    char bytes[kRecordHeaderSize];
    while (offset + kRecordHeaderSize <= m_stream.Size()) {
        // Byte by byte, as a header may lie across two pieces.
        for (int i = 0; i < kRecordHeaderSize; ++i)
            bytes[i] = m_stream.PieceAt(offset + i).front();
        if (XlsLittleEndian::U16At(bytes) != kContinue)
            break;
        const std::uint16_t continued = XlsLittleEndian::U16At(bytes + 2);
        length += continued;
        offset += kRecordHeaderSize + continued;
    }
    // Only as much as the stream holds: a damaged one ends inside a record.
    return std::min(length, m_stream.Size());
}

std::optional<XlsRecordStream::Header> XlsRecordStream::readHeader()
{
    // An end between two records is no damage; an end within a header is.
    if (atEnd())
        return std::nullopt;
    const std::int64_t offset = m_position;
    char bytes[kRecordHeaderSize];
    if (!read(kRecordHeaderSize, bytes)) {
        m_damaged = true;
        return std::nullopt;
    }
    return Header{std::uint32_t(offset), XlsLittleEndian::U16At(bytes),
                  XlsLittleEndian::U16At(bytes + 2)};
}

bool XlsRecordStream::readData(std::uint16_t length, XlsRecord& record)
{
    // A whole record within the piece is used where it lies.
    if (record.data.empty() && record.joined.empty() && length <= m_piece.size()) {
        record.data = m_piece.substr(0, length);
        advance(length);
        return true;
    }
    // The data so far may still be a view into the file, so it is copied in front of what follows.
    if (record.joined.empty())
        record.joined.assign(record.data.cbegin(), record.data.cend());
    const std::size_t start = record.joined.size();
    record.joined.resize(start + length);
    // The resize may have moved the buffer, so the view is set anew.
    record.data = std::string_view(record.joined.data(), record.joined.size());
    if (!read(length, record.joined.data() + start)) {
        m_damaged = true;
        return false;
    }
    return true;
}
