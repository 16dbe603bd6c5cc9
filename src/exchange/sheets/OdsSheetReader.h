// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/sheets/SheetGoodsRow.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// Reads the goods rows of an OpenDocument spreadsheet (*.ods): the first
// table's rows 2 up to its last used row, at most one per goods item, with the
// values the document stored (formula results as last calculated). Dates and
// times come as the document shows them. The table is streamed and left at the
// last row a goods item can take.
namespace OdsSheetReader {

// Nothing, with the reason in error, when the document cannot be read.
std::optional<QList<SheetGoodsRow>> ReadGoodsRows(QByteArrayView bytes, QString& error);

} // namespace OdsSheetReader
