#include "exchange/XlsReaderProtocol.h"

#include "exchange/GoodsGrid.h"

#include <QtEndian>
#include <cstring>

namespace XlsReaderProtocol {

namespace {

// Little-endian throughout: the magic "KXLS", the version, whether the book
// was readable, the error text, the row count and four texts a row. A text is
// its length in UTF-16 code units, then the units.
constexpr quint32 kMagic = 0x4B584C53;
constexpr quint8 kVersion = 2;
constexpr qsizetype kHeadSize = 4 + 1 + 1;
constexpr qsizetype kCountSize = 4;

qsizetype textSize(const QString& text)
{
    return kCountSize + 2 * text.size();
}

char* putU32(char* out, quint32 value)
{
    qToLittleEndian(value, out);
    return out + kCountSize;
}

char* putText(char* out, const QString& text)
{
    out = putU32(out, quint32(text.size()));
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out);
    return out + 2 * text.size();
}

// Reads the reply's fields in order; any field that runs past the end marks
// the whole reply broken.
class ReplyReader final
{
public:
    explicit ReplyReader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<quint8> U8()
    {
        if (m_bytes.size() < 1)
            return std::nullopt;
        const quint8 value = quint8(m_bytes.front());
        m_bytes = m_bytes.sliced(1);
        return value;
    }
    std::optional<quint32> U32()
    {
        if (m_bytes.size() < kCountSize)
            return std::nullopt;
        const quint32 value = qFromLittleEndian<quint32>(m_bytes.data());
        m_bytes = m_bytes.sliced(kCountSize);
        return value;
    }
    bool Text(QString& text)
    {
        const std::optional<quint32> length = U32();
        if (!length || *length > quint64(m_bytes.size()) / 2)
            return false;
        text = QString(qsizetype(*length), Qt::Uninitialized);
        qFromLittleEndian<char16_t>(m_bytes.data(), text.size(), text.data());
        m_bytes = m_bytes.sliced(2 * text.size());
        return true;
    }
    bool AtEnd() const { return m_bytes.isEmpty(); }

private:
    QByteArrayView m_bytes;
};

} // namespace

QByteArray Encode(const XlsReaderReply& reply)
{
    // Sized first and written in one pass: a reply of 6000 rows is written
    // without growing its buffer.
    qsizetype size = kHeadSize + textSize(reply.error) + kCountSize;
    for (const XlsGoodsRow& row : reply.rows)
        size += textSize(row.barcode) + textSize(row.name) + textSize(row.department) +
                textSize(row.price);
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = putU32(bytes.data(), kMagic);
    *out++ = char(kVersion);
    *out++ = char(reply.readable ? 1 : 0);
    out = putText(out, reply.error);
    out = putU32(out, quint32(reply.rows.size()));
    for (const XlsGoodsRow& row : reply.rows) {
        out = putText(out, row.barcode);
        out = putText(out, row.name);
        out = putText(out, row.department);
        out = putText(out, row.price);
    }
    Q_ASSERT(out == bytes.constData() + bytes.size());
    return bytes;
}

std::optional<XlsReaderReply> Decode(QByteArrayView bytes)
{
    ReplyReader in(bytes);
    XlsReaderReply reply;
    const std::optional<quint32> magic = in.U32();
    const std::optional<quint8> version = in.U8();
    const std::optional<quint8> readable = in.U8();
    if (magic != kMagic || version != kVersion || !readable || *readable > 1 ||
        !in.Text(reply.error))
        return std::nullopt;
    reply.readable = *readable == 1;
    const std::optional<quint32> rowCount = in.U32();
    if (!rowCount || *rowCount > quint32(GoodsGrid::kItemCount))
        return std::nullopt;
    reply.rows.resize(*rowCount);
    for (XlsGoodsRow& row : reply.rows) {
        if (!in.Text(row.barcode) || !in.Text(row.name) || !in.Text(row.department) ||
            !in.Text(row.price))
            return std::nullopt;
    }
    if (!in.AtEnd())
        return std::nullopt;
    return reply;
}

} // namespace XlsReaderProtocol
