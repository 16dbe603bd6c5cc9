// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/TarnGrid.h"
#include "params/TarnTransfer.h"
#include "params/TransferSection.h"

class StringGridModel;

// A tab's grid as a session transfers it: its rows through TarnTransfer, held
// to the write check before a write.
class TarnSection final : public TransferSection
{
public:
    TarnSection(KktLink& link, KktConnection connection, TarnTransfer::Progress progress,
                TarnGrid grid, StringGridModel& cells);

    TransferTracker& Tracker() override { return m_transfer.Tracker(); }
    std::optional<Refusal> WriteRefusal(int from, int to) const override;
    std::optional<TransferFailure> Run(KktMode mode, int first, int last) override;
    TransferVerification Verify(int from, int to) override;
    QString FailureMessage(KktMode mode, const TransferFailure& failure) const override;

private:
    TarnTransfer m_transfer;
    const TarnGrid m_grid;
    StringGridModel& m_cells;
};
