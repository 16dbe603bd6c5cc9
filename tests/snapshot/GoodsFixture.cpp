// SPDX-License-Identifier: GPL-3.0-or-later
#include "GoodsFixture.h"

#include "exchange/common/GoodsGrid.h"
#include "params/GoodsSchema.h"

using namespace Qt::Literals::StringLiterals;

// Resets a goods grid and then fills items 1 to 3 and 6000, in that order because a reset
// afterwards could wipe them. SetItem and ItemOf both walk the columns upwards from Name, so cells
// read back line up with those set.
GoodsFixture::GoodsFixture() : Goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount)
{
    GoodsGrid::Reset(Goods);
    SetItem(1, {u"Хлеб"_s, u"Узкий"_s, u"4600000000011"_s, u"25.00"_s, u"1"_s});
    SetItem(2, {u"МОЛОКО"_s, u"Широкий"_s, QString(), u"80.50"_s, u"2"_s});
    SetItem(3, {u"Сыр"_s, u"Узкий"_s, u"12"_s, u"450.00"_s, u"0"_s});
    SetItem(6000, {u"Последний"_s, u"Узкий"_s, QString(), u"1.00"_s, u"9"_s});
}

void GoodsFixture::SetItem(int item, const QList<QString>& cells)
{
    // A list shorter than the columns leaves the remaining cells untouched.
    for (int i = 0; i < cells.size(); ++i)
        Goods.SetCells(GoodsSchema::GridColumn::Name + i, item, cells[i]);
}

QList<QString> GoodsFixture::Item(int item) const
{
    return ItemOf(Goods, item);
}

QList<QString> GoodsFixture::ItemOf(const StringGridModel& goods, int item)
{
    QList<QString> cells;
    for (int column = GoodsSchema::GridColumn::Name; column < GoodsSchema::GridColumn::Count;
         ++column)
        cells.append(goods.Cells(column, item));
    return cells;
}
