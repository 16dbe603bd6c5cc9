/*
 * Turns a workbook reader's reply into bytes and back. Write passes the fields to PieceWriter,
 * which gathers them in a fixed buffer and hands each filled piece to the callback; Encode
 * collects those pieces in one byte array. Decode takes the fields in the same order through
 * ReplyReader and returns nothing as soon as one does not fit. The order of fields is fixed only
 * by the calls on both sides, so Write and Decode have to change together.
 */
#include "exchange/XlsReaderProtocol.h"

#include "exchange/GoodsGrid.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace XlsReaderProtocol {

namespace {

// Little-endian throughout: the magic "KXLS", the version, whether the book
// was readable, the error text, the row count and four texts a row. A text is
// its length in characters, with the top bit set when UTF-16 code units
// follow; without it one byte a character follows, as most cells hold digits
// and Latin letters only.
constexpr quint32 kMagic = 0x4B584C53;
// Decode refuses every other number, so a changed layout needs a new one, or replies in the old
// layout would be misread.
constexpr quint8 kVersion = 3;
constexpr qsizetype kCountSize = 4;
constexpr quint32 kWideText = 0x80000000;
constexpr int kRowTexts = 4;

bool isNarrow(QStringView text)
{
    // Characters below 0x100 are exactly those Latin-1 holds in one byte. An empty text counts as
    // narrow.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// Gathers the reply's bytes into pieces and hands each full piece on.
class PieceWriter final
{
public:
    explicit PieceWriter(const std::function<bool(QByteArrayView)>& write) : m_write(write) {}

    void U8(quint8 value) { room(1)[0] = char(value); }
    void U32(quint32 value) { qToLittleEndian(value, room(kCountSize)); }
    void Text(QStringView text)
    {
        const bool narrow = isNarrow(text);
        // "abc" gives the head 3 and three bytes; three Cyrillic letters give 0x80000003 and six
        // bytes.
        U32(quint32(text.size()) | (narrow ? 0 : kWideText));
        // A text longer than a piece goes out in parts.
        const qsizetype width = narrow ? 1 : 2;
        while (!text.isEmpty()) {
            // At least one character is taken even if it no longer fits: with one byte free, a
            // wide text gives max(1, 2) / 2 = 1, and room then flushes and starts a new piece.
            const qsizetype count =
                std::min(text.size(), std::max<qsizetype>(m_piece.size() - m_used, width) / width);
            char* out = room(count * width);
            if (narrow) {
                for (qsizetype i = 0; i < count; ++i)
                    out[i] = char(text[i].unicode());
            } else {
                qToLittleEndian<char16_t>(text.utf16(), count, out);
            }
            text = text.sliced(count);
        }
    }
    // The last piece is seldom full and goes out only here.
    bool Finish() { return flush() && m_ok; }

private:
    // The size must not exceed a whole piece. The caller has to fill the returned bytes before the
    // next call, which may flush them.
    char* room(qsizetype size)
    {
        if (m_used + size > qsizetype(m_piece.size()))
            flush();
        char* out = m_piece.data() + m_used;
        m_used += size;
        return out;
    }
    bool flush()
    {
        // After a failed write the callback is not called again. The buffer is still emptied, so
        // later fields find room and are dropped.
        if (m_used > 0 && m_ok)
            m_ok = m_write(QByteArrayView(m_piece.data(), m_used));
        m_used = 0;
        return m_ok;
    }

    // Only a reference is kept, so the callback must outlive the writer.
    const std::function<bool(QByteArrayView)>& m_write;
    std::array<char, kWritePiece> m_piece;
    qsizetype m_used = 0;
    bool m_ok = true;
};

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
        const std::optional<quint32> head = U32();
        if (!head)
            return false;
        const qsizetype length = qsizetype(*head & ~kWideText);
        const qsizetype width = (*head & kWideText) ? 2 : 1;
        // Dividing the bytes left, rather than multiplying the length, cannot overflow. The test
        // comes before the string is made, so a false length reserves no memory.
        if (length > m_bytes.size() / width)
            return false;
        if (width == 1) {
            text = QString::fromLatin1(m_bytes.first(length));
        } else {
            text = QString(length, Qt::Uninitialized);
            qFromLittleEndian<char16_t>(m_bytes.data(), length, text.data());
        }
        m_bytes = m_bytes.sliced(length * width);
        return true;
    }
    bool AtEnd() const { return m_bytes.isEmpty(); }

private:
    QByteArrayView m_bytes;
};

} // namespace

// The texts are asked for one at a time, row by row, so they need not all exist at once. A failed
// write does not stop the loop; it shows in the result.
bool Write(bool readable, const QString& error, qsizetype rowCount,
           const std::function<QString(qsizetype, int)>& text,
           const std::function<bool(QByteArrayView)>& write)
{
    PieceWriter out(write);
    out.U32(kMagic);
    out.U8(kVersion);
    out.U8(readable ? 1 : 0);
    out.Text(error);
    out.U32(quint32(rowCount));
    for (qsizetype row = 0; row < rowCount; ++row) {
        for (int cell = 0; cell < kRowTexts; ++cell)
            out.Text(text(row, cell));
    }
    return out.Finish();
}

bool Write(const XlsReaderReply& reply, const std::function<bool(QByteArrayView)>& write)
{
    const auto text = [&reply](qsizetype row, int cell) {
        const XlsGoodsRow& goods = reply.rows[row];
        // The order must match the one in which Decode reads a row.
        const std::array<const QString*, kRowTexts> texts{&goods.barcode, &goods.name,
                                                          &goods.department, &goods.price};
        return *texts[cell];
    };
    return Write(reply.readable, reply.error, reply.rows.size(), text, write);
}

QByteArray Encode(const XlsReaderReply& reply)
{
    QByteArray bytes;
    Write(reply, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

std::optional<XlsReaderReply> Decode(QByteArrayView bytes)
{
    ReplyReader in(bytes);
    XlsReaderReply reply;
    const std::optional<quint32> magic = in.U32();
    const std::optional<quint8> version = in.U8();
    const std::optional<quint8> readable = in.U8();
    // A field that is missing compares unequal to its constant, so a reply cut short fails here
    // too.
    if (magic != kMagic || version != kVersion || !readable || *readable > 1 ||
        !in.Text(reply.error))
        return std::nullopt;
    reply.readable = *readable == 1;
    const std::optional<quint32> rowCount = in.U32();
    // Checked before the resize, so a false count cannot ask for a huge list.
    if (!rowCount || *rowCount > quint32(GoodsGrid::kItemCount))
        return std::nullopt;
    reply.rows.resize(*rowCount);
    for (XlsGoodsRow& row : reply.rows) {
        if (!in.Text(row.barcode) || !in.Text(row.name) || !in.Text(row.department) ||
            !in.Text(row.price))
            return std::nullopt;
    }
    // Bytes left after the last row make the reply invalid as well.
    if (!in.AtEnd())
        return std::nullopt;
    return reply;
}

} // namespace XlsReaderProtocol
