// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/TarnTransfer.h"
#include "params/TransferOutcome.h"
#include "params/TransferSession.h"
#include "snapshot/GoodsChangeList.h"
#include "snapshot/GoodsSnapshot.h"
#include "snapshot/SnapshotKey.h"

#include <QString>
#include <optional>

class StringGridModel;

// A write of only the goods items that differ from what the register was last
// seen holding, in item order, for the window and kktctl alike:
//   1. Compare: the grid against the register's snapshot;
//   2. SpotCheck: reads a few items the write leaves alone and compares them
//      with the snapshot, for the key does not prove it is the same register;
//      nothing is written before it passes;
//   3. Write, once the user accepted the changes: keeps the overwritten items
//      for undo, then writes, and verifies when asked.
// The snapshot follows every answered item; an item in flight when a run
// stopped or failed stays unknown, so the next changed-only write sends it.
// Each step that cannot go on says why in Problem(); the caller then offers
// the whole write.
class ChangedGoodsWrite final
{
public:
    ChangedGoodsWrite(KktLink& link, KktConnection connection, SnapshotKey key,
                      TransferSession::ShowRun showRun, TarnTransfer::Progress progress);

    // False when there is no snapshot to trust.
    bool Compare(const StringGridModel& grid);
    // The same for an undo of the last changed-only write: target becomes what
    // the register held before it, as far as that write changed it.
    bool CompareUndo(StringGridModel& target);
    const GoodsChangeList& Changes() const { return *m_changes; }

    // The spot check's read, its items chosen under the seed; when that
    // succeeded, Problem() tells whether the register holds something else.
    TransferOutcome Check(quint32 seed);
    // Nothing when the snapshot or the undo file cannot be written (Problem()
    // says why): nothing is sent then.
    std::optional<TransferOutcome> Write(StringGridModel& grid, bool verify);

    // Why the last step cannot go on; empty when it can.
    const QString& Problem() const { return m_problem; }

private:
    bool loadSnapshot();

    KktLink& m_link;
    const KktConnection m_connection;
    const SnapshotKey m_key;
    TransferSession m_session;
    const TarnTransfer::Progress m_progress;
    std::optional<GoodsSnapshot> m_snapshot;
    std::optional<GoodsChangeList> m_changes;
    QString m_problem;
};
