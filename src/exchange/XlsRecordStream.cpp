/*
 * Walks the workbook stream header by header and hands out records with their CONTINUE records
 * joined on. Next has to read one header too far to see whether a CONTINUE follows, so it keeps
 * that header in m_next for the next call, and Seek drops it. A record that points into the
 * stream's bytes is valid only as long as those bytes are. Damage once found is not cleared again,
 * even by Seek.
 */
#include "exchange/XlsRecordStream.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 kContinue = 0x003C;
constexpr int kHeaderSize = 4;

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
    m_offset = header->offset;
    XlsRecord record;
    record.type = header->type;
    if (!readData(header->length, record.data))
        return std::nullopt;
    // A CONTINUE header is used up here; one of another type stays in m_next. The size before
    // appending is the joint: 8224 bytes followed by a CONTINUE put 8224 into continueStarts.
    while ((m_next = readHeader()) && m_next->type == kContinue) {
        record.continueStarts.append(record.data.size());
        if (!readData(m_next->length, record.data))
            return std::nullopt;
        m_next.reset();
    }
    // The look ahead met one to three stray bytes instead of a header, so the record before them
    // is refused as well.
    if (m_damaged)
        return std::nullopt;
    return record;
}

bool XlsRecordStream::Seek(quint32 offset)
{
    m_next.reset();
    if (offset > m_stream.Size()) {
        m_damaged = true;
        return false;
    }
    m_position = offset;
    m_piece = m_stream.PieceAt(offset);
    return true;
}

bool XlsRecordStream::read(qsizetype count, char* bytes)
{
    while (count > 0) {
        if (m_piece.isEmpty())
            return false;
        const qsizetype piece = std::min(count, m_piece.size());
        std::memcpy(bytes, m_piece.data(), size_t(piece));
        m_position += piece;
        m_piece = m_piece.size() > piece ? m_piece.sliced(piece) : m_stream.PieceAt(m_position);
        bytes += piece;
        count -= piece;
    }
    return true;
}

std::optional<XlsRecordStream::Header> XlsRecordStream::readHeader()
{
    if (atEnd())
        return std::nullopt;
    const qint64 offset = m_position;
    char bytes[kHeaderSize];
    if (!read(kHeaderSize, bytes)) {
        m_damaged = true;
        return std::nullopt;
    }
    return Header{quint32(offset), qFromLittleEndian<quint16>(bytes),
                  qFromLittleEndian<quint16>(bytes + 2)};
}

bool XlsRecordStream::readData(quint16 length, QByteArray& data)
{
    // A whole record within the piece is used where it lies.
    if (data.isEmpty() && length <= m_piece.size()) {
        data = QByteArray::fromRawData(m_piece.data(), length);
        m_position += length;
        m_piece = m_piece.size() > length ? m_piece.sliced(length) : m_stream.PieceAt(m_position);
        return true;
    }
    // Resizing turns data that lay in the stream into a copy of its own before more is added.
    const qsizetype start = data.size();
    data.resize(start + length);
    if (!read(length, data.data() + start)) {
        m_damaged = true;
        return false;
    }
    return true;
}
