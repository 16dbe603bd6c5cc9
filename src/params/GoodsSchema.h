// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>

// The goods base as the register keeps it: its items, the fields of an item in
// the goods grid and in a goods sheet, and the values the register holds. Every
// grid, file format, check and the scanner take these from here; a format adds
// only its own spelling of a field. Standard library alone, so that the
// workbook reader program can use it.
namespace GoodsSchema {

inline constexpr int kItemCount = 6000;
// Row n of the goods grid is item n, after the heading row 0.
inline constexpr int kRowCount = kItemCount + 1;

// The goods grid's columns: the item's number, then its fields.
namespace GridColumn {
inline constexpr int Code = 0;
inline constexpr int Name = 1;
inline constexpr int Font = 2;
inline constexpr int Barcode = 3;
inline constexpr int Price = 4;
inline constexpr int Department = 5;
inline constexpr int Count = 6;
} // namespace GridColumn

// A goods sheet's columns, counted from 1 as the sheet names them (A = 1): a
// heading row, then item n in row n + 1 with its number in A, and B left empty.
namespace SheetColumn {
inline constexpr int Number = 1;     // A
inline constexpr int Barcode = 3;    // C
inline constexpr int Name = 4;       // D
inline constexpr int Department = 5; // E
inline constexpr int Price = 6;      // F
// G: the font, only in this program's own sheets, known by its heading.
inline constexpr int Font = 7;
inline constexpr int Count = 7; // A to G
} // namespace SheetColumn
// The goods lie from C on, one column after the other up to G.
inline constexpr int kFirstValueColumn = SheetColumn::Barcode;
// The last sheet row that holds a goods item.
inline constexpr int kLastItemSheetRow = kItemCount + 1;

// The register carries a barcode as a 6-byte number.
inline constexpr std::uint64_t kMaxBarcode = (std::uint64_t(1) << 48) - 1;
// The digits the barcode cell takes from the keyboard.
inline constexpr int kBarcodeDigits = 13;
// A price travels as signed 32-bit kopecks (21474836.47 at most).
inline constexpr std::int64_t kMaxPriceKopecks = std::numeric_limits<std::int32_t>::max();
// The characters the price cell takes from the keyboard.
inline constexpr int kPriceCharacters = 13;
// The register takes the department as one byte.
inline constexpr int kMaxDepartment = 255;
// The digits the department cell takes from the keyboard.
inline constexpr int kDepartmentDigits = 2;

} // namespace GoodsSchema
