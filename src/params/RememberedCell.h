// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The column and row of the cell selected last in a grid; typing and the
// drop-downs act on it, and the scanner writes into the goods grid's one.
struct RememberedCell
{
    int Col = 1;
    int Row = 1;

    bool operator==(const RememberedCell&) const = default;
};
