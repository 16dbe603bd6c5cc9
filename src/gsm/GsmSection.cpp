// SPDX-License-Identifier: GPL-3.0-or-later
#include "gsm/GsmSection.h"

#include "gsm/GsmTransferPlan.h"

// Hands a session's calls to the one transfer it owns, always with the same grid. It keeps only a
// reference to that grid, so the grid must outlive it; the range goes through unchanged as
// parameter numbers.
GsmSection::GsmSection(KktLink& link, KktConnection connection, GsmTransfer::Progress progress,
                       StringGridModel& grid)
    : m_transfer(link, std::move(connection), std::move(progress)), m_grid(grid)
{
}

std::optional<TransferFailure> GsmSection::Run(KktMode mode, int first, int last)
{
    return m_transfer.Run(m_grid, mode, first, last);
}

TransferVerification GsmSection::Verify(int from, int to)
{
    return m_transfer.Verify(m_grid, from, to);
}

QString GsmSection::FailureMessage(KktMode mode, const TransferFailure& failure) const
{
    return GsmTransferPlan::FailureMessage(mode, failure.GridRow);
}
