#include "exchange/XlsRecordStream.h"

#include <gsf/gsf-input.h>
#include <QtEndian>

namespace {

constexpr quint16 kContinue = 0x003C;
constexpr int kHeaderSize = 4;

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
    if (gsf_input_seek(m_stream, gsf_off_t(offset), G_SEEK_SET)) {
        m_damaged = true;
        return false;
    }
    return true;
}

std::optional<XlsRecordStream::Header> XlsRecordStream::readHeader()
{
    const gsf_off_t offset = gsf_input_tell(m_stream);
    const gsf_off_t left = gsf_input_remaining(m_stream);
    if (left == 0)
        return std::nullopt;
    guint8 bytes[kHeaderSize];
    if (left < kHeaderSize || !gsf_input_read(m_stream, kHeaderSize, bytes)) {
        m_damaged = true;
        return std::nullopt;
    }
    return Header{quint32(offset), qFromLittleEndian<quint16>(bytes),
                  qFromLittleEndian<quint16>(bytes + 2)};
}

bool XlsRecordStream::readData(quint16 length, QByteArray& data)
{
    if (length == 0)
        return true;
    const qsizetype start = data.size();
    data.resize(start + length);
    if (gsf_input_remaining(m_stream) < length ||
        !gsf_input_read(m_stream, length, reinterpret_cast<guint8*>(data.data() + start))) {
        m_damaged = true;
        return false;
    }
    return true;
}
