// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/XlsReaderProtocol.h"

#include "exchange/xls/XlsReplyFormat.h"
#include "params/GoodsSchema.h"

#include <QtEndian>
#include <array>

namespace XlsReaderProtocol {

namespace {

using XlsReplyFormat::kWideText;
// Translates between an XlsReaderReply and its bytes in XlsReplyFormat. Encode hands the reply to
// the format's writer and collects the pieces; Decode walks the bytes through ReplyReader and
// accepts them only when the fields fit and nothing is left over. Row counts and text heads both
// take these four bytes, little-endian.
constexpr qsizetype kCountSize = 4;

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
    // Leaves text unchanged on failure, but the head may already be consumed by then, so the
    // caller has to give up the whole reply.
    bool Text(QString& text)
    {
        const std::optional<quint32> head = U32();
        if (!head)
            return false;
        // The head holds a length in characters plus the width flag: length 5 with the flag set
        // takes ten bytes of UTF-16, without it five bytes of Latin-1.
        const qsizetype length = qsizetype(*head & ~kWideText);
        const qsizetype width = (*head & kWideText) ? 2 : 1;
        // Dividing what is left, instead of multiplying the length, cannot overflow: with 7 bytes
        // left, at most 3 wide characters fit.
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

QByteArray Encode(const XlsReaderReply& reply)
{
    // The reader's own writer, so that the import decodes exactly what it writes.
    const auto text = [&reply](qsizetype row, int cell) {
        const SheetGoodsRow& goods = reply.rows[row];
        // The order is part of the format: Decode reads the four texts of a row in this same
        // order.
        const std::array<const QString*, XlsReplyFormat::kRowTexts> texts{
            &goods.barcode, &goods.name, &goods.department, &goods.price};
        return texts[cell]->toStdU16String();
    };
    QByteArray bytes;
    XlsReplyFormat::Write(reply.readable, reply.error.toStdU16String(), reply.rows.size(), text,
                          [&bytes](std::string_view piece) {
                              bytes.append(piece.data(), qsizetype(piece.size()));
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
    // An empty optional is unequal to the expected value, so a reply cut off in its header fails
    // here too.
    if (magic != XlsReplyFormat::kMagic || version != XlsReplyFormat::kVersion || !readable ||
        *readable > 1 || !in.Text(reply.error))
        return std::nullopt;
    reply.readable = *readable == 1;
    const std::optional<quint32> rowCount = in.U32();
    // Checked before the resize, so that a damaged count cannot ask for a huge list.
    if (!rowCount || *rowCount > quint32(GoodsSchema::kItemCount))
        return std::nullopt;
    reply.rows.resize(*rowCount);
    for (SheetGoodsRow& row : reply.rows) {
        if (!in.Text(row.barcode) || !in.Text(row.name) || !in.Text(row.department) ||
            !in.Text(row.price))
            return std::nullopt;
    }
    if (!in.AtEnd())
        return std::nullopt;
    return reply;
}

} // namespace XlsReaderProtocol
