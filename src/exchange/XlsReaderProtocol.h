#pragma once

#include "exchange/XlsGoodsRow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What the workbook reader program kktxlsread writes to its standard output:
// the goods rows of the workbook, or why it could not be read.
struct XlsReaderReply final
{
    bool readable = false;
    QString error;
    QList<XlsGoodsRow> rows;

    bool operator==(const XlsReaderReply&) const = default;
};

namespace XlsReaderProtocol {

QByteArray Encode(const XlsReaderReply& reply);
// The same bytes handed to write a piece at a time, each piece at most
// kWritePiece bytes, so that no buffer the size of the reply is needed; false
// when write fails.
inline constexpr qsizetype kWritePiece = 64 * 1024;
bool Write(const XlsReaderReply& reply, const std::function<bool(QByteArrayView)>& write);
// The same for rows given a text at a time: text(row, n) is the row's barcode,
// name, department and price for n = 0 to 3, asked for in that order.
bool Write(bool readable, const QString& error, qsizetype rowCount,
           const std::function<QString(qsizetype, int)>& text,
           const std::function<bool(QByteArrayView)>& write);
// Nothing when the bytes are not a whole reply: a reader that broke off.
std::optional<XlsReaderReply> Decode(QByteArrayView bytes);

} // namespace XlsReaderProtocol
