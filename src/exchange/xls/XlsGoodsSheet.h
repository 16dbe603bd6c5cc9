// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/xls/XlsValueText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The goods cells of the rows a worksheet gives, held compactly: a number is
// kept as the workbook stores it and written out only when its text is asked
// for, so that the reader of a 6000-row sheet touches a fraction of the memory
// its texts would take.
class XlsGoodsSheet final
{
public:
    enum Column
    {
        Barcode,
        Name,
        Department,
        Price,
        ColumnCount
    };

    // What the workbook says about showing its numbers.
    struct NumberFormats
    {
        bool base1904 = false;
        std::unordered_map<std::uint16_t, XlsValueText::Shows> formats; // written-out formats
        std::vector<std::uint16_t> xfFormats; // the number format of each cell format
    };

    // Where a text lies in the sheet's characters.
    struct TextPlace
    {
        std::uint32_t start;
        std::uint32_t length;
    };

    explicit XlsGoodsSheet(NumberFormats formats);

    // Row r is goods row r (from 0); rows before it are added empty.
    void SetText(std::ptrdiff_t row, Column column, std::u16string_view text);
    void SetNumber(std::ptrdiff_t row, Column column, std::uint16_t xf, double value);
    // A text kept once for all the cells that show it, as a shared string is.
    TextPlace AddText(std::u16string_view text);
    void SetText(std::ptrdiff_t row, Column column, TextPlace place);
    // Room for that many characters of texts, taken once, so that the texts
    // are never moved while they grow: moved, they would touch every page again.
    void ReserveCharacters(std::size_t count) { m_characters.reserve(count); }
    // Drops or adds empty rows at the end.
    void Resize(std::ptrdiff_t rowCount);

    std::ptrdiff_t RowCount() const { return std::ssize(m_rows); }
    // The cell as the import takes it: a number in the general form or as the
    // date or time its format shows, a text cut after the characters the
    // import reads.
    std::u16string Text(std::ptrdiff_t row, Column column) const;

private:
    enum class Kind : std::uint8_t
    {
        Empty,
        Number,
        Text,       // a text of this cell alone
        SharedText, // a text other cells show as well
    };
    struct Cell
    {
        union {
            double number = 0;
            TextPlace text;
        };
        std::uint16_t xf = 0;
        Kind kind = Kind::Empty;
    };
    using Row = std::array<Cell, ColumnCount>;

    Cell& cellAt(std::ptrdiff_t row, Column column);

    NumberFormats m_formats;
    std::vector<Row> m_rows;
    // The texts of all cells one after the other: far less memory than a
    // string for each.
    std::u16string m_characters;
};
