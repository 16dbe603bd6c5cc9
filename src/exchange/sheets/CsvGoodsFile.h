// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "exchange/sheets/SheetGoodsRow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

class StringGridModel;

// The goods base as a CSV table, as spreadsheets and accounting systems write
// it. Reading takes ';', ',' or TAB as the separator (whichever the first line
// uses most), UTF-8 with or without a byte-order mark or Windows-1251, and
// quoted fields with separators, quotes and line breaks inside. The first line
// holds headings: when it names "Штрих-код", "Наименование", "Отдел" or "Цена",
// those columns are read wherever they stand, otherwise the columns C to F of
// the workbook import. Line n + 1 fills goods item n.
namespace CsvGoodsFile {

// The rows as a workbook's would come; nothing, with the reason in error, when
// the text is in an encoding that is neither of the two or a quoted field is
// never closed. Headings found only in part are told in notes.
std::optional<QList<SheetGoodsRow>> ReadGoodsRows(QByteArrayView bytes, QString& error,
                                                  QList<QString>* notes = nullptr);

// All 6000 items as Excel opens a Russian CSV directly: UTF-8 with a byte-order
// mark, ';' between fields, prices with a decimal comma, CR LF line ends, a
// heading line, and the goods in the columns the workbook import reads, the
// font after them.
QByteArray ExportBytes(const StringGridModel& goods);
ExchangeResult Export(const StringGridModel& goods, const QString& fileName);

} // namespace CsvGoodsFile
