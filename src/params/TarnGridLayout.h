// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/TarnGrid.h"

#include <QStringView>
#include <span>

class StringGridModel;

// Columns, headings, row labels and default cells of the five grids.
namespace TarnGridLayout {

struct Column
{
    QStringView Heading;
    int Width; // pixels; HiddenWidth hides the column
};

inline constexpr int HiddenWidth = -1;

std::span<const Column> Columns(TarnGrid grid);
// Rows including the heading row 0, so that row n is item n.
int RowCount(TarnGrid grid);

// Puts the headings, the row numbers or labels of column 0 and the default
// texts of every data row into a model of the grid's size.
void Fill(TarnGrid grid, StringGridModel& cells);

} // namespace TarnGridLayout
