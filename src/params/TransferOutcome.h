// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/TransferFailure.h"
#include "params/TransferSection.h"
#include "params/TransferVerification.h"

#include <QString>
#include <optional>
#include <vector>

// How a session's run over a range of rows ended: refused before anything was
// sent, stopped or failed at a row, or done (and when asked, verified).
struct TransferOutcome
{
    // The step that ended the run: Read when the verify's read failed.
    KktMode Mode = KktMode::Write;
    std::optional<TransferSection::Refusal> Refusal;
    std::optional<TransferFailure> Failure;
    QString FailureMessage;
    // Rows of the range done, those of the run this one continued included.
    int RowsDone = 0;
    int RowsTotal = 0;
    // Set when the rows were read back: the cells that differ.
    std::optional<std::vector<TransferVerification::Difference>> Differences;

    bool Succeeded() const { return !Refusal && !Failure; }
};
