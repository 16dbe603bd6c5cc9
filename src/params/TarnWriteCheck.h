// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/TarnGrid.h"

#include <QString>
#include <optional>

class StringGridModel;

// What a write holds the rows of its range to before it sends anything: a cell
// that the register would refuse, cut or change, or that a read could not give
// back, stops the write at once instead of after the rows before it went out.
namespace TarnWriteCheck {

struct Fault
{
    int Column;
    int Row;
    QString Reason; // what is wrong with the cell, one line
};

// The first such cell of rows from to to, row by row, in the order the row's
// commands carry them: a text longer than the register's field, a calculation
// feature outside its list, a barcode that is not a number the register holds,
// a price that is not a number, below zero or beyond what a read accepts, a
// department outside the byte the register keeps it in.
std::optional<Fault> FirstFault(TarnGrid grid, const StringGridModel& cells, int from, int to);

// The failure message of a write at the fault's row, with the reason as a
// second line.
QString Message(TarnGrid grid, const Fault& fault);

} // namespace TarnWriteCheck
