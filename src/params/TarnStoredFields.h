// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/TarnGrid.h"
#include "params/TransferVerification.h"

#include <QList>
#include <QString>
#include <vector>

class StringGridModel;

// A grid row as the register holds it once the row was written: for every cell
// that writing carries, the value the register hands back (texts upper-cased and
// converted, font flags, prices in kopecks, the group code's digits). Comparing
// the stored fields of the cells a read filled with those of the cells that were
// meant tells whether the register holds what a write of them would leave.
namespace TarnStoredFields {

struct Field
{
    int Column;
    QString Value;
    bool operator==(const Field&) const = default;
};

// In the order the tab's commands carry them.
QList<Field> Fields(TarnGrid grid, const StringGridModel& cells, int gridRow);

// The cells of rows from to to whose fields the register would store otherwise
// for read than for written, in the order the commands carry them; each as a
// read of what was written would show it, beside the cell read.
std::vector<TransferVerification::Difference> Differences(TarnGrid grid,
                                                          const StringGridModel& written,
                                                          const StringGridModel& read, int from,
                                                          int to);

} // namespace TarnStoredFields
