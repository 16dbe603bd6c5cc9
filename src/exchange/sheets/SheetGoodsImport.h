// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "exchange/sheets/SheetGoodsRow.h"

#include <QList>
#include <QString>

class StringGridModel;

// The step after reading, shared by every sheet format (*.xls, *.xlsx, *.ods,
// *.csv): the goods rows a reader found go into the goods grid.
namespace SheetGoodsImport {

// Resets the goods and fills goods item n from rows[n - 1], sheet row n + 1:
// C the barcode, D the name, E the department, F the price (normalised); the
// font too where a row brings one. Rows after the last goods item have no goods
// row. The reader's notes on the file head the changes; no message on success.
ExchangeResult LoadGoodsFromRows(const QList<SheetGoodsRow>& rows, StringGridModel& goods,
                                 const QList<QString>& notes = {});

// A price cell's text as a price with '.': "15" -> "15.00", "12,5" -> "12.5",
// "12.345" unchanged; an empty text, a word or "1,234.56" -> "0.00".
QString NormalizePrice(const QString& cellText);

} // namespace SheetGoodsImport
