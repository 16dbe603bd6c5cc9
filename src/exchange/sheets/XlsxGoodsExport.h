// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"

#include <QString>

class StringGridModel;

// The goods base as an Excel 2007+ workbook (*.xlsx) for editing in a
// spreadsheet: a heading row and the 6000 items in the columns the workbook
// import reads back, every goods cell as text, so that barcodes keep their
// leading zeros and prices their kopecks.
namespace XlsxGoodsExport {

// Replaces the file only when the whole workbook was written. Success carries
// "Файл успешно сохранен!".
ExchangeResult Export(const StringGridModel& goods, const QString& fileName);

} // namespace XlsxGoodsExport
