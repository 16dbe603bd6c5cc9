// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/GoodsSheetLayout.h"

#include "exchange/common/DecimalText.h"
#include "exchange/common/GoodsGrid.h"
#include "params/StringGridModel.h"

using namespace Qt::Literals::StringLiterals;

namespace GoodsSheetLayout {

QStringList Headings()
{
    return {u"№"_s,    QString(),  u"Штрих-код"_s, u"Наименование"_s,
            u"Отдел"_s, u"Цена"_s, FontHeading()};
}

QString FontHeading()
{
    return u"Тип шрифта"_s;
}

QStringList ItemCells(const StringGridModel& goods, int item)
{
    using namespace GoodsGrid;
    QString price = goods.Cells(PriceColumn, item);
    // The decimal comma of a Russian spreadsheet; the import takes it back.
    if (DecimalText::IsDecimalNumber(price))
        price.replace(u'.', u',');
    return {QString::number(item),
            QString(),
            goods.Cells(BarcodeColumn, item),
            goods.Cells(NameColumn, item),
            goods.Cells(DepartmentColumn, item),
            price,
            goods.Cells(FontColumn, item)};
}

} // namespace GoodsSheetLayout
