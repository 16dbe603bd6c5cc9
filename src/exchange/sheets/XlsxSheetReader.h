// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/sheets/SheetGoodsRow.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// Reads the goods rows of an Excel 2007+ workbook (*.xlsx): the first
// worksheet's rows 2 up to its last used row, at most one per goods item, with
// the values the workbook stored (formula results as last calculated). The
// sheet is streamed and left at the last row a goods item can take.
namespace XlsxSheetReader {

// Nothing, with the reason in error, when the workbook cannot be read.
std::optional<QList<SheetGoodsRow>> ReadGoodsRows(QByteArrayView bytes, QString& error);

} // namespace XlsxSheetReader
