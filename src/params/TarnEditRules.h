// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/KeyRule.h"
#include "params/TarnGrid.h"
#include "params/ValueLists.h"

#include <optional>

class StringGridModel;

// How the cells of the five grids are edited: what typing into a cell takes,
// which cells open a drop-down and what a choice in one writes.
namespace TarnEditRules {

// What the cell at column, row takes from the keyboard; font-bound text cells
// look up their font cell in cells.
KeyRule KeyRuleAt(TarnGrid grid, const StringGridModel& cells, int column, int row);

// The list laid over the cell when it is selected, if any.
std::optional<ValueLists::Kind> DropDownAt(TarnGrid grid, int column, int row);

// True when the grid ignores key-downs (moves, Tab, Delete) while the cell
// selected last lies in column.
bool IgnoresKeyDown(TarnGrid grid, int column);

// Writes the chosen item into the cell, together with what the choice sets in
// the rest of the row.
void WriteChoice(StringGridModel& cells, ValueLists::Kind list, int item, int column, int row);

// The column selected after a choice: a font goes back to its text, the
// groups' lists go on to the hidden last column.
int ColumnAfterChoice(const StringGridModel& cells, ValueLists::Kind list, int column);

} // namespace TarnEditRules
