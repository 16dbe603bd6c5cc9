// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/ExchangeResult.h"
#include "exchange/XlsGoodsRow.h"

#include <QList>
#include <QString>

class StringGridModel;

// The goods import from an Excel 97-2003 workbook (*.xls) exchanged with 1C:
// the first worksheet, rows 2 up to its last used row, columns C to F.
namespace XlsTool {

// The workbook reader program kktxlsread in a folder.
QString ReaderProgramIn(const QString& folder);
// The reader for a program in programDir: beside it, as in the build tree and a
// Windows folder, else in the helper folder of an installed program (the path
// named even when nothing is there, so a failure says where it looked).
QString ReaderProgramFor(const QString& programDir);
// The reader for the running program.
QString DefaultReaderProgram();

// Reads the whole sheet first, through the reader program, so that a damaged
// workbook cannot harm the configurator: a workbook that cannot be read leaves
// the grid as it was and the failure names the file and the reason. Otherwise
// the goods are reset and sheet row r fills goods row r - 1: C the barcode,
// D the name, E the department, F the price (normalised); rows after 6001 have
// no goods row. No message on success; the values replaced or cut on the way are
// listed in the result's changes.
ExchangeResult LoadGoodsFromXls(const QString& fileName, StringGridModel& goods,
                                const QString& readerProgram = DefaultReaderProgram());

// The step after reading, shared by every sheet format: resets the goods and
// fills goods item n from rows[n - 1], sheet row n + 1, as above; the font too
// where a row brings one. The reader's notes on the file head the changes.
ExchangeResult LoadGoodsFromRows(const QList<XlsGoodsRow>& rows, StringGridModel& goods,
                                 const QList<QString>& notes = {});

// A price cell's text as a price with '.': "15" -> "15.00", "12,5" -> "12.5",
// "12.345" unchanged; an empty text, a word or "1,234.56" -> "0.00".
QString NormalizeXlsPrice(const QString& cellText);

} // namespace XlsTool
