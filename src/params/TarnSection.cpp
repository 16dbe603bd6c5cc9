// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TarnSection.h"

#include "params/TarnTransferPlan.h"
#include "params/TarnWriteCheck.h"

// Binds one grid and its model to a transfer, so that callers pass only rows. The model is held by
// reference and must outlive the section.
TarnSection::TarnSection(KktLink& link, KktConnection connection, TarnTransfer::Progress progress,
                         TarnGrid grid, StringGridModel& cells)
    : m_transfer(link, std::move(connection), std::move(progress)), m_grid(grid), m_cells(cells)
{
}

// Reports only the first fault in the rows, with its cell. No value means that the check found
// nothing against writing.
std::optional<TransferSection::Refusal> TarnSection::WriteRefusal(int from, int to) const
{
    const std::optional<TarnWriteCheck::Fault> fault =
        TarnWriteCheck::FirstFault(m_grid, m_cells, from, to);
    if (!fault)
        return std::nullopt;
    return Refusal{fault->Column, fault->Row, TarnWriteCheck::Message(m_grid, *fault)};
}

// The write check is not repeated here; a caller that wants it asks WriteRefusal first.
std::optional<TransferFailure> TarnSection::Run(KktMode mode, int first, int last)
{
    return m_transfer.Run(m_grid, m_cells, mode, first, last);
}

TransferVerification TarnSection::Verify(int from, int to)
{
    return m_transfer.Verify(m_grid, m_cells, from, to);
}

QString TarnSection::FailureMessage(KktMode mode, const TransferFailure& failure) const
{
    return TarnTransferPlan::FailureMessage(m_grid, mode, failure.Code, failure.GridRow);
}
