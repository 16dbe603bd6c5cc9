// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"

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
// no goods row (SheetGoodsImport). No message on success; the values replaced or
// cut on the way are listed in the result's changes.
ExchangeResult LoadGoodsFromXls(const QString& fileName, StringGridModel& goods,
                                const QString& readerProgram = DefaultReaderProgram());

} // namespace XlsTool
