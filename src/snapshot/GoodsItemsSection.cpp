// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/GoodsItemsSection.h"

#include "common/ProgressPercent.h"
#include "params/StringGridModel.h"
#include "params/TarnStoredFields.h"
#include "params/TarnTransferPlan.h"
#include "params/TarnWriteCheck.h"

// Transfers a picked list of goods items as if they were consecutive rows, numbered from 1. Each
// row is translated to its item just before use: with items 3, 17 and 40, row 2 carries item 17.
// The inner transfer handles one item per call and gets a progress callback that does nothing,
// because progress, stopping and failures are accounted for here in section rows.
GoodsItemsSection::GoodsItemsSection(KktLink& link, KktConnection connection,
                                     TarnTransfer::Progress progress, StringGridModel& cells,
                                     QList<int> items)
    : m_transfer(link, std::move(connection), [](int) {}), m_progress(std::move(progress)),
      m_cells(cells), m_items(std::move(items))
{
}

std::optional<TransferSection::Refusal> GoodsItemsSection::WriteRefusal(int from, int to) const
{
    for (int row = from; row <= to; ++row) {
        const int item = Item(row);
        if (const std::optional<TarnWriteCheck::Fault> fault =
                TarnWriteCheck::FirstFault(TarnGrid::Goods, m_cells, item, item))
            return Refusal{fault->Column, fault->Row,
                           TarnWriteCheck::Message(TarnGrid::Goods, *fault)};
    }
    return std::nullopt;
}

std::optional<TransferFailure> GoodsItemsSection::Run(KktMode mode, int first, int last)
{
    return runItems(m_cells, mode, first, last);
}

TransferVerification GoodsItemsSection::Verify(int from, int to)
{
    // Read into a separate grid of the same size, since reading into the section's cells would
    // destroy the values to compare with.
    StringGridModel read(m_cells.ColCount(), m_cells.RowCount());
    TransferVerification verification;
    verification.ReadFailure = runItems(read, KktMode::Read, from, to);
    // After a failed read the grid is only partly filled, and comparing it would report false
    // differences.
    if (verification.ReadFailure)
        return verification;
    for (int row = from; row <= to; ++row) {
        for (TransferVerification::Difference& difference :
             TarnStoredFields::Differences(TarnGrid::Goods, m_cells, read, Item(row), Item(row)))
            verification.Differences.push_back(std::move(difference));
    }
    return verification;
}

QString GoodsItemsSection::FailureMessage(KktMode mode, const TransferFailure& failure) const
{
    // Failures carry a section row, so it is turned back into the item number the user knows.
    return TarnTransferPlan::FailureMessage(TarnGrid::Goods, mode, failure.Code,
                                            Item(failure.GridRow));
}

std::optional<TransferFailure> GoodsItemsSection::runItems(StringGridModel& cells, KktMode mode,
                                                           int first, int last)
{
    const int total = last - first + 1;
    m_tracker.Begin(total, total);
    for (int row = first; row <= last; ++row) {
        // A stop takes effect between items, never within one. The row returned is the first one
        // not sent.
        if (m_tracker.StopRequested())
            return TransferFailure{KktResult::Done, row, true};
        const int item = Item(row);
        if (const std::optional<TransferFailure> failure =
                m_transfer.Run(TarnGrid::Goods, cells, mode, item, item))
            return TransferFailure{failure->Code, row};
        // Counted from the start of this run: for rows 4 to 6, finishing row 4 is 1 of 3.
        m_progress(ProgressPercent(row - first + 1, total));
        m_tracker.Advance(1, true);
    }
    return std::nullopt;
}
