// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/StringGridModel.h"
#include "snapshot/SnapshotKey.h"

#include <QList>
#include <QString>

// A goods grid as an import starts it, with a few items filled, and the key of
// the register the tests pretend it came from.
struct GoodsFixture final
{
    GoodsFixture();

    // Name, font, barcode, price and department of an item.
    void SetItem(int item, const QList<QString>& cells);
    QList<QString> Item(int item) const;
    static QList<QString> ItemOf(const StringGridModel& goods, int item);

    StringGridModel Goods;
    SnapshotKey Key{QStringLiteral("COM5"), 1234};
};
