#include "exchange/XlsReaderProtocol.h"

#include "exchange/GoodsGrid.h"

#include <QDataStream>
#include <QIODevice>

namespace XlsReaderProtocol {

namespace {

constexpr quint32 kMagic = 0x4B584C53; // "KXLS"
constexpr quint8 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

} // namespace

QByteArray Encode(const XlsReaderReply& reply)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kVersion << reply.readable << reply.error << quint32(reply.rows.size());
    for (const XlsGoodsRow& row : reply.rows)
        out << row.barcode << row.name << row.department << row.price;
    return bytes;
}

std::optional<XlsReaderReply> Decode(QByteArrayView bytes)
{
    QByteArray copy = bytes.toByteArray();
    QDataStream in(&copy, QIODevice::ReadOnly);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint8 version = 0;
    quint32 rowCount = 0;
    XlsReaderReply reply;
    in >> magic >> version >> reply.readable >> reply.error >> rowCount;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion ||
        rowCount > quint32(GoodsGrid::kItemCount))
        return std::nullopt;
    reply.rows.resize(rowCount);
    for (XlsGoodsRow& row : reply.rows)
        in >> row.barcode >> row.name >> row.department >> row.price;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return reply;
}

} // namespace XlsReaderProtocol
