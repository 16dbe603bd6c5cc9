// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/SheetGoodsImport.h"

#include "exchange/common/DecimalText.h"
#include "exchange/common/GoodsGrid.h"
#include "exchange/common/ImportReport.h"
#include "exchange/xls/CellTextLimit.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace SheetGoodsImport {

namespace {

// Turns the rows of any sheet reader into goods items and a report of what was changed on the way.
// The grid is reset first, then each row's texts are cut to the kept length, its price is
// normalised and the item is checked once its cells are in place. Prices that hold no number
// become this value, both here and in NormalizePrice.
const QString kNoPrice = u"0.00"_s;

// A price cell's text as a price, or nothing when it holds no number.
std::optional<QString> priceOf(const QString& cellText)
{
    // Only the first comma becomes a point: "12,5" gives "12.5", but "1,234.56" gives "1.234.56",
    // which is no decimal number and so no price.
    if (cellText.contains(u'.') || cellText.contains(u',')) {
        QString price = cellText;
        const qsizetype comma = price.indexOf(u',');
        if (comma >= 0)
            price[comma] = u'.';
        if (DecimalText::IsDecimalNumber(price))
            return price;
        return std::nullopt;
    }
    // Reached only without a separator, so ".00" can be appended: "15" gives "15.00".
    if (DecimalText::ToWholeNumber(cellText))
        return cellText + u".00"_s;
    return std::nullopt;
}

} // namespace

ExchangeResult LoadGoodsFromRows(const QList<SheetGoodsRow>& rows, StringGridModel& goods,
                                 const QList<QString>& notes)
{
    using namespace GoodsSchema;
    // Items beyond the last row, and fonts that no row brings, keep what the reset leaves.
    GoodsGrid::Reset(goods);
    ImportReport report;
    for (const QString& note : notes)
        report.Note(note);
    const int itemCount = int(std::min<qsizetype>(rows.size(), kItemCount));
    for (int item = 1; item <= itemCount; ++item) {
        const SheetGoodsRow& row = rows[item - 1];
        // Sheet row 1 holds the headings, so item 1 comes from sheet row 2.
        const int sheetRow = item + 1;
        // The readers keep a character more than a cell's text keeps, to tell a cut.
        const auto kept = [&](const QString& text, QStringView column) {
            constexpr auto kKept = qsizetype(CellTextLimit::kKeptCharacters);
            if (text.size() <= kKept)
                return text;
            report.TextCut(item, sheetRow, column, kKept);
            return text.first(kKept);
        };
        goods.SetCells(GridColumn::Barcode, item, kept(row.barcode, u"штрих-код"));
        goods.SetCells(GridColumn::Name, item, kept(row.name, u"наименование"));
        goods.SetCells(GridColumn::Department, item, kept(row.department, u"отдел"));
        // Cut before parsing, so the price is judged on the same text that the report quotes.
        const QString priceCell = kept(row.price, u"цена");
        const std::optional<QString> price = priceOf(priceCell);
        goods.SetCells(GridColumn::Price, item, price.value_or(kNoPrice));
        // A formula without a result gets its own note instead of the replacement one; an empty
        // price cell becomes "0.00" with neither.
        if (row.priceFormulaWithoutResult)
            report.PriceFormulaWithoutResult(item, sheetRow);
        else if (!price && !priceCell.isEmpty())
            report.PriceReplaced(item, sheetRow, priceCell);
        if (row.font == ValueLists::WideFont || row.font == ValueLists::NarrowFont)
            goods.SetCells(GridColumn::Font, item, row.font);
        // Comes last because the check takes the item from the grid, not from the row.
        report.CheckItem(goods, item, sheetRow);
    }
    return ExchangeResult::Success({}, report.Lines());
}

QString NormalizePrice(const QString& cellText)
{
    return priceOf(cellText).value_or(kNoPrice);
}

} // namespace SheetGoodsImport
