// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class StringGridModel;

// The goods as the spreadsheet exports lay them out in the sheet's columns
// (GoodsSchema::SheetColumn), so that the imports read them back: the price
// with a decimal comma.
namespace GoodsSheetLayout {

// The headings of A to G; those of C to G name the goods columns.
QStringList Headings();
// The heading of the font column, by which the imports know it.
QString FontHeading();
// The cells of A to G for goods item n.
QStringList ItemCells(const StringGridModel& goods, int item);

} // namespace GoodsSheetLayout
