// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/sheets/SheetGoodsRow.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

class XlsGoodsSheet;

// The workbook reader's goods rows as the import takes them. The import reads
// a workbook only through the reader program kktxlsread (XlsTool); this reads
// one in process for the tools that check the reader itself.
namespace XlsSheetReader {

// The first worksheet's rows 2 up to its last used row, at most one per goods
// item, from the bytes of a workbook file; nothing, with the reason in error,
// when the workbook cannot be read.
std::optional<QList<SheetGoodsRow>> ReadGoodsRows(QByteArrayView workbookFile, QString& error);
// The rows of a sheet, a text for each cell.
QList<SheetGoodsRow> Rows(const XlsGoodsSheet& sheet);

} // namespace XlsSheetReader
