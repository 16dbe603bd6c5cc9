// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class StringGridModel;

// The layout of the goods grid SGBase: row n is goods item n, column 0 the item
// code, columns 1 to 5 the item's texts.
namespace GoodsGrid {

inline constexpr int kItemCount = 6000;
inline constexpr int kColumnCount = 6;
inline constexpr int kRowCount = kItemCount + 1; // with the heading row

enum Column : int
{
    CodeColumn = 0,
    NameColumn = 1,
    FontColumn = 2,
    BarcodeColumn = 3,
    PriceColumn = 4,
    DepartmentColumn = 5,
};

// Before an import fills it: every item gets an empty name, the narrow font, an
// empty barcode, price "0.00" and department "0". Column 0 is not touched.
void Reset(StringGridModel& goods);

} // namespace GoodsGrid
