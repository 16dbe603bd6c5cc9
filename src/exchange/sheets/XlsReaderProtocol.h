// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/sheets/SheetGoodsRow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// What the workbook reader program kktxlsread writes to its standard output
// (see XlsReplyFormat), as the import takes it: the goods rows of the
// workbook, or why it could not be read.
struct XlsReaderReply final
{
    bool readable = false;
    QString error;
    QList<SheetGoodsRow> rows;

    bool operator==(const XlsReaderReply&) const = default;
};

namespace XlsReaderProtocol {

// The bytes the reader writes for that reply.
QByteArray Encode(const XlsReaderReply& reply);
// Nothing when the bytes are not a whole reply: a reader that broke off.
std::optional<XlsReaderReply> Decode(QByteArrayView bytes);

} // namespace XlsReaderProtocol
