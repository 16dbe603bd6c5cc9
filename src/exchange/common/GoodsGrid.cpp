// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/common/GoodsGrid.h"

#include "params/StringGridModel.h"
#include "params/ValueLists.h"

using namespace Qt::Literals::StringLiterals;

namespace GoodsGrid {

void Reset(StringGridModel& goods)
{
    Q_ASSERT(goods.ColCount() == kColumnCount && goods.RowCount() == kRowCount);
    const QString narrow = ValueLists::NarrowFont.toString();
    const QString noPrice = u"0.00"_s;
    const QString noDepartment = u"0"_s;
    for (int item = 1; item <= kItemCount; ++item) {
        goods.SetCells(NameColumn, item, QString());
        goods.SetCells(FontColumn, item, narrow);
        goods.SetCells(BarcodeColumn, item, QString());
        goods.SetCells(PriceColumn, item, noPrice);
        goods.SetCells(DepartmentColumn, item, noDepartment);
    }
}

} // namespace GoodsGrid
