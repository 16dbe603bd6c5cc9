// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/GoodsSnapshotKeeper.h"

#include "params/GoodsSchema.h"
#include "snapshot/SnapshotFiles.h"

namespace {

// A snapshot that cannot be trusted is not kept up; a whole run replaces it.
std::optional<GoodsSnapshot> trusted(const SnapshotKey& key)
{
    QString problem;
    return GoodsSnapshot::Load(SnapshotFiles::SnapshotPath(key), key, problem);
}

} // namespace

GoodsSnapshotKeeper::GoodsSnapshotKeeper(SnapshotKey key, QList<int> items, KktMode mode)
    : m_key(std::move(key)), m_items(std::move(items)), m_mode(mode), m_snapshot(trusted(m_key))
{
    // m_snapshot is loaded from m_key, not from key, because key has already been moved from by
    // then. This works only while the class declares m_key before m_snapshot.
    markUnknownUntilAnswered();
}

// Members are set in the order the class declares them, so the key is read from snapshot before
// m_snapshot takes it over.
GoodsSnapshotKeeper::GoodsSnapshotKeeper(GoodsSnapshot snapshot, QList<int> items, KktMode mode)
    : m_key(snapshot.Key()), m_items(std::move(items)), m_mode(mode),
      m_snapshot(std::move(snapshot))
{
    markUnknownUntilAnswered();
}

void GoodsSnapshotKeeper::markUnknownUntilAnswered()
{
    // m_knownBefore then stays empty, which AfterRun reads as no flags to put back.
    if (!m_snapshot || m_mode != KktMode::Write)
        return;
    for (const int item : m_items) {
        // The old flag is saved before it is cleared, in m_items order, so one index serves both
        // lists in AfterRun.
        m_knownBefore.push_back(m_snapshot->IsKnown(item));
        m_snapshot->SetKnown(item, false);
    }
    m_snapshot->Save(SnapshotFiles::SnapshotPath(m_key));
}

ExchangeResult GoodsSnapshotKeeper::AfterRun(const StringGridModel& goods,
                                             const TransferOutcome& outcome)
{
    const qsizetype total = m_items.size();
    // A write's verify follows only a write that went through.
    const bool verified = m_mode == KktMode::Write && outcome.Mode == KktMode::Read;
    const qsizetype seen = outcome.Refusal ? 0 : verified ? total : outcome.RowsDone;
    // A write that failed without being stopped may have reached the register. With ten items and
    // RowsDone 4, m_items[0] to [3] are taken, [4] stays unknown, and [5] to [9] get their old
    // flags back.
    const bool inFlight = m_mode == KktMode::Write && outcome.Mode == KktMode::Write &&
                          outcome.Failure && !outcome.Failure->Stopped;
    // This comes before the check for a snapshot, so a whole run can make one where none was
    // loaded.
    if (total == GoodsSchema::kItemCount && seen == total)
        m_snapshot.emplace(m_key, goods);
    if (!m_snapshot)
        return ExchangeResult::Success();
    for (qsizetype i = 0; i < seen; ++i)
        m_snapshot->Take(goods, m_items[i]);
    if (!m_knownBefore.empty()) {
        for (qsizetype i = seen + (inFlight ? 1 : 0); i < total; ++i)
            m_snapshot->SetKnown(m_items[i], m_knownBefore[std::size_t(i)]);
    }
    // Done after Take and the restored flags, so the unknown mark is the last word on these items.
    if (outcome.Differences) {
        for (const TransferVerification::Difference& difference : *outcome.Differences)
            m_snapshot->SetKnown(difference.GridRow, false);
    }
    return m_snapshot->Save(SnapshotFiles::SnapshotPath(m_key));
}

ExchangeResult GoodsSnapshotKeeper::AfterClear(const SnapshotKey& key)
{
    return GoodsSnapshot::Cleared(key).Save(SnapshotFiles::SnapshotPath(key));
}

ExchangeResult GoodsSnapshotKeeper::AfterItemWrite(const SnapshotKey& key, int item)
{
    std::optional<GoodsSnapshot> snapshot = trusted(key);
    if (!snapshot || item < 1 || item > GoodsSchema::kItemCount)
        return ExchangeResult::Success();
    snapshot->SetKnown(item, false);
    return snapshot->Save(SnapshotFiles::SnapshotPath(key));
}
