// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/TransferFailure.h"

#include <QString>
#include <optional>
#include <vector>

// What reading rows back after writing them found.
struct TransferVerification
{
    // A cell that read back otherwise than it was written.
    struct Difference
    {
        int GridRow;
        int Column;
        QString Written; // as a read of what was written would show it
        QString Read;
    };

    std::optional<TransferFailure> ReadFailure;
    std::vector<Difference> Differences;
};
