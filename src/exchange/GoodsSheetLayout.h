// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class StringGridModel;

// The goods as the spreadsheet exports lay them out, so that the imports read
// them back: a heading row, then item n in row n + 1 with its number in A, the
// barcode in C, the name in D, the department in E and the price, with a
// decimal comma, in F.
namespace GoodsSheetLayout {

inline constexpr int kColumnCount = 6; // A to F

// The headings of A to F; those of C to F name the goods columns.
QStringList Headings();
// The cells of A to F for goods item n.
QStringList ItemCells(const StringGridModel& goods, int item);

} // namespace GoodsSheetLayout
