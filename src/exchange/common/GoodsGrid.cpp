// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/common/GoodsGrid.h"

#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"

using namespace Qt::Literals::StringLiterals;

namespace GoodsGrid {

void Reset(StringGridModel& goods)
{
    using namespace GoodsSchema;
    // The grid must already have its full size, which is checked in debug builds only.
    Q_ASSERT(goods.ColCount() == GridColumn::Count && goods.RowCount() == kRowCount);
    const QString narrow = ValueLists::NarrowFont.toString();
    const QString noPrice = u"0.00"_s;
    const QString noDepartment = u"0"_s;
    // Row 0 is left as it is. Items that the import does not fill keep the values set here, so
    // nothing of the earlier list survives in these five columns.
    for (int item = 1; item <= kItemCount; ++item) {
        goods.SetCells(GridColumn::Name, item, QString());
        goods.SetCells(GridColumn::Font, item, narrow);
        goods.SetCells(GridColumn::Barcode, item, QString());
        goods.SetCells(GridColumn::Price, item, noPrice);
        goods.SetCells(GridColumn::Department, item, noDepartment);
    }
}

} // namespace GoodsGrid
