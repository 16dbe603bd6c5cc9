#include "exchange/XlsRecordStream.h"

#include <gsf/gsf-input.h>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 kContinue = 0x003C;
constexpr int kHeaderSize = 4;
// Read from the stream in pieces of this size: a read through the compound
// file costs far more than a record.
constexpr qsizetype kChunkSize = 64 * 1024;

} // namespace

XlsRecordStream::XlsRecordStream(GsfInput* stream) : m_stream(stream) {}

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
    while ((m_next = readHeader()) && m_next->type == kContinue) {
        record.continueStarts.append(record.data.size());
        if (!readData(m_next->length, record.data))
            return std::nullopt;
        m_next.reset();
    }
    if (m_damaged)
        return std::nullopt;
    return record;
}

bool XlsRecordStream::Seek(quint32 offset)
{
    m_next.reset();
    const qint64 chunkStart = m_chunkOffset;
    if (offset >= chunkStart && offset <= chunkStart + m_chunk.size()) {
        m_chunkPosition = qsizetype(offset - chunkStart);
        return true;
    }
    if (gsf_input_seek(m_stream, gsf_off_t(offset), G_SEEK_SET)) {
        m_damaged = true;
        return false;
    }
    m_chunk.clear();
    m_chunkPosition = 0;
    m_chunkOffset = offset;
    return true;
}

bool XlsRecordStream::read(qsizetype count, char* bytes)
{
    while (count > 0) {
        if (m_chunkPosition == m_chunk.size() && !fillChunk())
            return false;
        const qsizetype piece = std::min(count, m_chunk.size() - m_chunkPosition);
        std::memcpy(bytes, m_chunk.constData() + m_chunkPosition, size_t(piece));
        m_chunkPosition += piece;
        bytes += piece;
        count -= piece;
    }
    return true;
}

bool XlsRecordStream::fillChunk()
{
    const gsf_off_t left = gsf_input_remaining(m_stream);
    if (left <= 0)
        return false;
    m_chunkOffset += m_chunk.size();
    m_chunk.resize(qsizetype(std::min<gsf_off_t>(left, kChunkSize)));
    m_chunkPosition = 0;
    if (!gsf_input_read(m_stream, size_t(m_chunk.size()),
                        reinterpret_cast<guint8*>(m_chunk.data()))) {
        m_chunk.clear();
        return false;
    }
    return true;
}

bool XlsRecordStream::atEnd() const
{
    return m_chunkPosition == m_chunk.size() && gsf_input_remaining(m_stream) <= 0;
}

std::optional<XlsRecordStream::Header> XlsRecordStream::readHeader()
{
    if (atEnd())
        return std::nullopt;
    const qint64 offset = m_chunkOffset + m_chunkPosition;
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
    const qsizetype start = data.size();
    data.resize(start + length);
    if (!read(length, data.data() + start)) {
        m_damaged = true;
        return false;
    }
    return true;
}
