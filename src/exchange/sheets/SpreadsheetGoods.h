// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "exchange/sheets/XlsTool.h"

#include <QString>

class StringGridModel;

// The goods base to and from the spreadsheet files, chosen by the file's
// extension: Excel 97-2003 (*.xls), Excel 2007+ (*.xlsx), OpenDocument (*.ods)
// and CSV (*.csv) in, *.xlsx and *.csv out.
namespace SpreadsheetGoods {

bool CanImport(const QString& fileName);
bool CanExport(const QString& fileName);

// The workbook import for every format: the whole file is read first, so a
// file that cannot be read leaves the grid as it was and the failure names
// the file and the reason. No message on success; the values replaced or cut
// on the way are listed in the result's changes.
ExchangeResult Import(const QString& fileName, StringGridModel& goods,
                      const QString& xlsReaderProgram = XlsTool::DefaultReaderProgram());

// Success carries "Файл успешно сохранен!".
ExchangeResult Export(const StringGridModel& goods, const QString& fileName);

} // namespace SpreadsheetGoods
