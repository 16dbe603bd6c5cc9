// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/GoodsSheetLayout.h"

#include "exchange/common/DecimalText.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

using namespace Qt::Literals::StringLiterals;

namespace GoodsSheetLayout {

namespace {

// The cells of a sheet row, A to G, each in its column.
struct SheetRowCells
{
    // All slots start as empty strings, so a column that is never set still holds its place and
    // the later ones do not shift.
    QStringList cells = QStringList(GoodsSchema::SheetColumn::Count);
    // Columns count from 1, so column 1 is cells[0]; only 1 to Count are valid.
    QString& operator[](int column) { return cells[column - 1]; }
};

} // namespace

QStringList Headings()
{
    using namespace GoodsSchema;
    SheetRowCells row;
    row[SheetColumn::Number] = u"№"_s;
    row[SheetColumn::Barcode] = u"Штрих-код"_s;
    row[SheetColumn::Name] = u"Наименование"_s;
    row[SheetColumn::Department] = u"Отдел"_s;
    row[SheetColumn::Price] = u"Цена"_s;
    row[SheetColumn::Font] = FontHeading();
    return row.cells;
}

// SheetRows::TakeRows compares the trimmed heading of column G with this text. Changing it would
// make the import drop the fonts of files exported with the old heading.
QString FontHeading()
{
    return u"Тип шрифта"_s;
}

QStringList ItemCells(const StringGridModel& goods, int item)
{
    using namespace GoodsSchema;
    // A copy, so the grid keeps its point: "12.50" leaves as "12,50", while a text that is not a
    // decimal number leaves unchanged.
    QString price = goods.Cells(GridColumn::Price, item);
    // The decimal comma of a Russian spreadsheet; the import takes it back.
    if (DecimalText::IsDecimalNumber(price))
        price.replace(u'.', u',');
    SheetRowCells row;
    row[SheetColumn::Number] = QString::number(item);
    row[SheetColumn::Barcode] = goods.Cells(GridColumn::Barcode, item);
    row[SheetColumn::Name] = goods.Cells(GridColumn::Name, item);
    row[SheetColumn::Department] = goods.Cells(GridColumn::Department, item);
    row[SheetColumn::Price] = price;
    row[SheetColumn::Font] = goods.Cells(GridColumn::Font, item);
    return row.cells;
}

} // namespace GoodsSheetLayout
