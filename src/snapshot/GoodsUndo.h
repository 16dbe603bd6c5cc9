// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "snapshot/GoodsSnapshot.h"

#include <QList>
#include <QString>
#include <optional>

class StringGridModel;

// The items the last changed-only write to a register overwrote, as the
// register held them before it: one level of undo. Its file is the snapshot
// as it stood before that write, which records the overwritten items too.
class GoodsUndo final
{
public:
    // Before a write of items: records them as the snapshot knows them. An item
    // it does not know cannot be brought back and is left out.
    static ExchangeResult Save(const GoodsSnapshot& before, const QList<int>& items,
                               const QString& fileName);
    // The undo of key in the file; nothing, with problem telling the user why,
    // when there is none or it cannot be used.
    static std::optional<GoodsUndo> Load(const QString& fileName, const SnapshotKey& key,
                                         QString& problem);

    // The items it brings back, ascending.
    const QList<int>& Items() const { return m_items; }
    // Puts the items back into a goods grid as they were.
    void ApplyTo(StringGridModel& goods) const;

private:
    GoodsUndo(GoodsSnapshot before, QList<int> items);

    GoodsSnapshot m_before;
    QList<int> m_items;
};
