// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/TarnTransfer.h"
#include "params/TransferSection.h"
#include "params/TransferTracker.h"

#include <QList>

class StringGridModel;

// Goods items picked from the base, not a range of it, as a session transfers
// them: row k of the section is the k-th item of the list. A changed-only write
// sends its items through one and reads its spot check through another.
class GoodsItemsSection final : public TransferSection
{
public:
    // items ascending; cells the goods grid they are written from or read into.
    GoodsItemsSection(KktLink& link, KktConnection connection, TarnTransfer::Progress progress,
                      StringGridModel& cells, QList<int> items);

    TransferTracker& Tracker() override { return m_tracker; }
    std::optional<Refusal> WriteRefusal(int from, int to) const override;
    std::optional<TransferFailure> Run(KktMode mode, int first, int last) override;
    // Differences name the items, as the goods grid numbers its rows.
    TransferVerification Verify(int from, int to) override;
    QString FailureMessage(KktMode mode, const TransferFailure& failure) const override;

    // The item that row row of the section carries.
    int Item(int row) const { return m_items[row - 1]; }
    int RowCount() const { return int(m_items.size()); }

private:
    std::optional<TransferFailure> runItems(StringGridModel& cells, KktMode mode, int first,
                                            int last);

    TarnTransfer m_transfer;
    // The section's own rows: the transfer under it counts one item at a time.
    TransferTracker m_tracker;
    const TarnTransfer::Progress m_progress;
    StringGridModel& m_cells;
    const QList<int> m_items;
};
