// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class StringGridModel;

// The goods as the spreadsheet exports lay them out, so that the imports read
// them back: a heading row, then item n in row n + 1 with its number in A, the
// barcode in C, the name in D, the department in E, the price, with a decimal
// comma, in F and the font in G.
namespace GoodsSheetLayout {

inline constexpr int kColumnCount = 7; // A to G
inline constexpr int kFontColumn = 7;  // G, from 1

// The headings of A to G; those of C to G name the goods columns.
QStringList Headings();
// The heading of the font column, by which the imports know it.
QString FontHeading();
// The cells of A to G for goods item n.
QStringList ItemCells(const StringGridModel& goods, int item);

} // namespace GoodsSheetLayout
