// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "exchange/sheets/XlsTool.h"

#include <QString>

class StringGridModel;

// Converts a goods base between its files without a window: the formats follow
// the extensions, *.dbtarn, *.1cdb, *.xls, *.xlsx, *.ods or *.csv in, *.dbtarn,
// *.1cdb, *.xlsx or *.csv out. The output is written only when the input was read completely.
namespace GoodsConverter {

// Success has no message but the values the import replaced or cut; a failure
// carries the text to show. Workbooks are read
// by the reader program given.
ExchangeResult ConvertGoodsBase(const QString& inPath, const QString& outPath,
                                const QString& xlsReaderProgram = XlsTool::DefaultReaderProgram());

// The goods grid from a file in any format a conversion reads; the grid is
// reset first where the format's load does so. A missing file is refused.
ExchangeResult LoadGoods(const QString& inPath, StringGridModel& goods,
                         const QString& xlsReaderProgram = XlsTool::DefaultReaderProgram());
// The goods grid into a file in any format a conversion writes.
ExchangeResult SaveGoods(const StringGridModel& goods, const QString& outPath);
// Whether a conversion writes this file's format.
bool CanSave(const QString& outPath);

} // namespace GoodsConverter
