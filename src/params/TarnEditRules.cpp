// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TarnEditRules.h"

#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

namespace TarnEditRules {

namespace {

// Written by WriteChoice from another column's choice as well as by its own list.
constexpr int kGroupsVatColumn = 4;
// The one agents row that takes digits and has no font list.
constexpr int kAgentsInnRow = 5;
// Shared by the cashier INN column of the Oper grid and the INN row of the agents grid.
constexpr int kInnLimit = 12;

// The text column of a font-bound text, with the font cell on its right.
KeyRule FontTextAt(const StringGridModel& cells, int column, int row)
{
    // The rule comes from the font cell's text at the time of the call, so it has to be asked for
    // again once the font changes.
    return KeyRule::FontText(cells.Cells(column + 1, row));
}

// Bank payment agent and subagent services are not subject to VAT.
bool SetsVatNotTaxed(int featureItem)
{
    // These are positions in the list ValueLists::Items gives for Feature, so they must follow any
    // reordering of that list.
    return featureItem == 5 || featureItem == 6;
}

} // namespace

KeyRule KeyRuleAt(TarnGrid grid, const StringGridModel& cells, int column, int row)
{
    switch (grid) {
    case TarnGrid::Oper:
        // Texts are in columns 1, 3 and 5, each with its font in the next column. Column 7 matches
        // neither test and takes any text.
        if (column == 1 || column == 3 || column == 5)
            return FontTextAt(cells, column, row);
        if (column == 8)
            return KeyRule::Digits(kInnLimit);
        break;
    case TarnGrid::Goods:
        switch (column) {
        case GoodsSchema::GridColumn::Name:
            return FontTextAt(cells, column, row);
        case GoodsSchema::GridColumn::Barcode:
            return KeyRule::Digits(GoodsSchema::kBarcodeDigits);
        case GoodsSchema::GridColumn::Price:
            return KeyRule::Price(GoodsSchema::kPriceCharacters);
        case GoodsSchema::GridColumn::Department:
            return KeyRule::Digits(GoodsSchema::kDepartmentDigits);
        }
        break;
    case TarnGrid::Groups:
    case TarnGrid::Cliche:
        if (column == 1)
            return FontTextAt(cells, column, row);
        break;
    case TarnGrid::Agents:
        // Agents go by row: the INN row takes digits, every other row follows
        // its font, whichever column is typed into.
        if (row == kAgentsInnRow)
            return KeyRule::Digits(kInnLimit);
        // The font is read from column 2 itself, not from column + 1: while column 2 is typed
        // into, that would be column 3, outside this grid of three columns.
        return KeyRule::FontText(cells.Cells(2, row));
    }
    return KeyRule::AnyText();
}

std::optional<ValueLists::Kind> DropDownAt(TarnGrid grid, int column, int row)
{
    // Row 0 holds the headings, and a negative row is no cell at all.
    if (row < 1)
        return std::nullopt;
    switch (grid) {
    case TarnGrid::Oper:
        if (column == 2 || column == 4 || column == 6)
            return ValueLists::Kind::Font;
        break;
    case TarnGrid::Goods:
        if (column == GoodsSchema::GridColumn::Font)
            return ValueLists::Kind::Font;
        break;
    case TarnGrid::Cliche:
        if (column == 2)
            return ValueLists::Kind::Font;
        break;
    case TarnGrid::Groups:
        switch (column) {
        case 2:
            return ValueLists::Kind::Font;
        case 3:
            return ValueLists::Kind::Feature;
        case kGroupsVatColumn:
            return ValueLists::Kind::Vat;
        case 5:
            return ValueLists::Kind::Taxation;
        }
        break;
    case TarnGrid::Agents:
        if (column == 2 && row != kAgentsInnRow)
            return ValueLists::Kind::Font;
        break;
    }
    return std::nullopt;
}

bool IgnoresKeyDown(TarnGrid grid, int column)
{
    return grid == TarnGrid::Groups && column == kGroupsVatColumn;
}

void WriteChoice(StringGridModel& cells, ValueLists::Kind list, int item, int column, int row)
{
    // The item is a position in this list, and its range is checked by assertion only, so the
    // caller must pass one taken from the same list.
    const QStringList items = ValueLists::Items(list);
    Q_ASSERT(item >= 0 && item < items.size());
    cells.SetCells(column, row, items.at(item));
    // Feature item 5 chosen in row 3 also overwrites column 4 of row 3. Item 4 leaves the VAT cell
    // there as it was.
    if (list == ValueLists::Kind::Feature && SetsVatNotTaxed(item))
        cells.SetCells(kGroupsVatColumn, row, ValueLists::VatNotTaxed.toString());
}

int ColumnAfterChoice(const StringGridModel& cells, ValueLists::Kind list, int column)
{
    // A font chosen in column 4 selects column 3. A VAT choice in the groups grid, which has 7
    // columns, selects column 6.
    return list == ValueLists::Kind::Font ? column - 1 : cells.ColCount() - 1;
}

} // namespace TarnEditRules
