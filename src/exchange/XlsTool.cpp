#include "XlsTool.h"

#include "DecimalText.h"
#include "FreeXlWorkbook.h"
#include "GoodsGrid.h"
#include "StringGridModel.h"

#include <QDir>
#include <QList>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace XlsTool {

namespace {

// Sheet columns from 0.
constexpr unsigned short kBarcodeColumn = 2;    // C
constexpr unsigned short kNameColumn = 3;       // D
constexpr unsigned short kDepartmentColumn = 4; // E
constexpr unsigned short kPriceColumn = 5;      // F

struct SheetGoodsRow
{
    QString barcode;
    QString name;
    QString department;
    QString price;
};

QString failureMessage(const QString& fileName, const QString& reason)
{
    return u"Не удалось загрузить книгу Excel \"%1\":\r\n%2"_s.arg(
        QDir::toNativeSeparators(fileName), reason);
}

// The goods rows of the first worksheet: sheet row 2 first, at most one per item.
std::optional<QList<SheetGoodsRow>> readSheet(FreeXlWorkbook& workbook)
{
    if (!workbook.SelectWorksheet(0))
        return std::nullopt;
    const std::optional<unsigned int> lastRow = workbook.RowCount();
    if (!lastRow)
        return std::nullopt;
    // Sheet row r (from 1) is row r - 1 from 0 and fills goods item r - 1.
    const unsigned int rowsToRead = std::min<unsigned int>(*lastRow, GoodsGrid::kItemCount + 1);
    QList<SheetGoodsRow> rows;
    rows.reserve(rowsToRead);
    for (unsigned int row = 1; row < rowsToRead; ++row) {
        std::optional<QString> barcode = workbook.CellText(row, kBarcodeColumn);
        std::optional<QString> name = workbook.CellText(row, kNameColumn);
        std::optional<QString> department = workbook.CellText(row, kDepartmentColumn);
        std::optional<QString> price = workbook.CellText(row, kPriceColumn);
        if (!barcode || !name || !department || !price)
            return std::nullopt;
        rows.append({std::move(*barcode), std::move(*name), std::move(*department),
                     NormalizeXlsPrice(*price)});
    }
    return rows;
}

} // namespace

ExchangeResult LoadGoodsFromXls(const QString& fileName, StringGridModel& goods)
{
    FreeXlWorkbook workbook(fileName);
    if (!workbook.IsOpen())
        return ExchangeResult::Failure(failureMessage(fileName, workbook.ErrorString()));
    const std::optional<QList<SheetGoodsRow>> rows = readSheet(workbook);
    if (!rows)
        return ExchangeResult::Failure(failureMessage(fileName, workbook.ErrorString()));

    using namespace GoodsGrid;
    Reset(goods);
    int item = 0;
    for (const SheetGoodsRow& row : *rows) {
        ++item;
        goods.SetCells(BarcodeColumn, item, row.barcode);
        goods.SetCells(NameColumn, item, row.name);
        goods.SetCells(DepartmentColumn, item, row.department);
        goods.SetCells(PriceColumn, item, row.price);
    }
    return ExchangeResult::Success();
}

QString NormalizeXlsPrice(const QString& cellText)
{
    const QString noPrice = u"0.00"_s;
    if (cellText.contains(u'.') || cellText.contains(u',')) {
        QString price = cellText;
        const qsizetype comma = price.indexOf(u',');
        if (comma >= 0)
            price[comma] = u'.';
        return DecimalText::IsDecimalNumber(price) ? price : noPrice;
    }
    return DecimalText::ToWholeNumber(cellText) ? cellText + u".00"_s : noPrice;
}

} // namespace XlsTool
