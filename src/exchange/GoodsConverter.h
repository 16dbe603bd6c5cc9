#pragma once

#include "exchange/ExchangeResult.h"
#include "exchange/XlsTool.h"

#include <QString>

// Converts a goods base between its files without a window: the formats follow
// the extensions, *.dbtarn, *.1cdb, *.xls, *.xlsx, *.ods or *.csv in, *.dbtarn,
// *.1cdb, *.xlsx or *.csv out. The output is written only when the input was read completely.
namespace GoodsConverter {

// Success has no message but the values the import replaced or cut; a failure
// carries the text to show. Workbooks are read
// by the reader program given.
ExchangeResult ConvertGoodsBase(const QString& inPath, const QString& outPath,
                                const QString& xlsReaderProgram = XlsTool::DefaultReaderProgram());

} // namespace GoodsConverter
