// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "link/KktLink.h"
#include "params/TransferOutcome.h"
#include "snapshot/GoodsSnapshot.h"
#include "snapshot/SnapshotKey.h"

#include <QList>
#include <optional>
#include <vector>

class StringGridModel;

// Keeps a register's snapshot in step with one session run over its goods: the
// goods tab's write and read, kktctl's goods and configuration commands, a
// changed-only write. Made before the run, told its outcome after it.
//
// A run over the whole base that went through makes a new snapshot; any other
// run updates the items it went through in the snapshot there is, and none
// when there is none to trust. An item whose write went out unanswered stays
// unknown, and so does one that a verify found otherwise than written.
class GoodsSnapshotKeeper final
{
public:
    // items ascending, in the order the run goes through them. Before a write
    // they are unknown on disk until the outcome arrives, should the program
    // end in the middle.
    GoodsSnapshotKeeper(SnapshotKey key, QList<int> items, KktMode mode);
    // The same with the key's snapshot loaded already.
    GoodsSnapshotKeeper(GoodsSnapshot snapshot, QList<int> items, KktMode mode);
    // The goods grid the run wrote from or read into, and how it ended (the
    // verify's outcome after a verified write).
    ExchangeResult AfterRun(const StringGridModel& goods, const TransferOutcome& outcome);

    // After "Очистить базу".
    static ExchangeResult AfterClear(const SnapshotKey& key);
    // After a write of one item by hand (kktctl write-item): the snapshot no
    // longer knows it, whatever the answer.
    static ExchangeResult AfterItemWrite(const SnapshotKey& key, int item);

private:
    void markUnknownUntilAnswered();

    const SnapshotKey m_key;
    const QList<int> m_items;
    const KktMode m_mode;
    std::optional<GoodsSnapshot> m_snapshot;
    // Before a write: whether each item was known, for those it never sent.
    std::vector<bool> m_knownBefore;
};
