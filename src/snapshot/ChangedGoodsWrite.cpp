// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ChangedGoodsWrite.h"

#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "snapshot/GoodsItemsSection.h"
#include "snapshot/GoodsSnapshotKeeper.h"
#include "snapshot/GoodsUndo.h"
#include "snapshot/SnapshotFiles.h"
#include "snapshot/SpotCheck.h"

// Carries a changed-only write through its steps, which share one snapshot and one change list.
// Compare or CompareUndo loads the snapshot and derives the changes from it; Check and Write
// dereference both, so one of the two must have succeeded before. Write hands the snapshot over to
// a keeper, so a new comparison has to come before the next check or write.
ChangedGoodsWrite::ChangedGoodsWrite(KktLink& link, KktConnection connection, SnapshotKey key,
                                     TransferSession::ShowRun showRun,
                                     TarnTransfer::Progress progress)
    : m_link(link), m_connection(std::move(connection)), m_key(std::move(key)),
      // Without a prompter: the snapshot, not the rows of the last run, says
      // where a write that stopped goes on.
      m_session(std::move(showRun)), m_progress(std::move(progress))
{
}

bool ChangedGoodsWrite::loadSnapshot()
{
    m_problem.clear();
    m_snapshot = GoodsSnapshot::Load(SnapshotFiles::SnapshotPath(m_key), m_key, m_problem);
    return m_snapshot.has_value();
}

bool ChangedGoodsWrite::Compare(const StringGridModel& grid)
{
    if (!loadSnapshot())
        return false;
    m_changes.emplace(*m_snapshot, grid);
    return true;
}

bool ChangedGoodsWrite::CompareUndo(StringGridModel& target)
{
    if (!loadSnapshot())
        return false;
    // The undo is loaded before the target is touched, so a failure here leaves the caller's grid
    // as it was.
    const std::optional<GoodsUndo> undo =
        GoodsUndo::Load(SnapshotFiles::UndoPath(m_key), m_key, m_problem);
    if (!undo)
        return false;
    // The order matters: the snapshot fills the whole grid, then the undo puts its items over it.
    // The comparison that follows therefore lists only what the undo changes, besides items the
    // snapshot does not know.
    m_snapshot->CopyTo(target);
    undo->ApplyTo(target);
    m_changes.emplace(*m_snapshot, target);
    return true;
}

TransferOutcome ChangedGoodsWrite::Check(quint32 seed)
{
    m_problem.clear();
    const QList<int> items = SpotCheck::Items(*m_snapshot, m_changes->Numbers(), seed);
    // A grid of its own takes the read, so no user's grid is overwritten.
    StringGridModel read(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    GoodsItemsSection section(m_link, m_connection, m_progress, read, items);
    TransferOutcome outcome =
        m_session.Run(section, {int(TarnGrid::Goods), KktMode::Read, 1, section.RowCount()}, false);
    // A failed or stopped read proves nothing about the register, so its cells are compared only
    // after success.
    if (outcome.Succeeded()) {
        if (const std::optional<int> item = SpotCheck::FirstDifference(*m_snapshot, read, items))
            m_problem = SpotCheck::DifferenceMessage(*item);
    }
    return outcome;
}

std::optional<TransferOutcome> ChangedGoodsWrite::Write(StringGridModel& grid, bool verify)
{
    m_problem.clear();
    const QList<int> items = m_changes->Numbers();
    GoodsItemsSection section(m_link, m_connection, m_progress, grid, items);
    const TransferResume::Range range{int(TarnGrid::Goods), KktMode::Write, 1, section.RowCount()};
    // A refused cell leaves the undo of the last write as it is.
    if (std::optional<TransferSection::Refusal> refusal = section.WriteRefusal(1, range.To)) {
        TransferOutcome outcome;
        outcome.RowsTotal = range.To;
        outcome.Refusal = std::move(refusal);
        return outcome;
    }
    const ExchangeResult undo = GoodsUndo::Save(*m_snapshot, items, SnapshotFiles::UndoPath(m_key));
    if (!undo.ok) {
        m_problem = undo.message;
        return std::nullopt;
    }
    GoodsSnapshotKeeper keeper(std::move(*m_snapshot), items, KktMode::Write);
    // Moving out of an optional leaves it engaged; the reset makes it plainly empty.
    m_snapshot.reset();
    TransferOutcome outcome = m_session.Run(section, range, verify);
    const ExchangeResult kept = keeper.AfterRun(grid, outcome);
    // The run has already happened by now, so a keeper failure is reported beside the outcome, not
    // instead of it.
    if (!kept.ok)
        m_problem = kept.message;
    return outcome;
}
