#include "exchange/XlsSheetReader.h"

#include "exchange/FreeXlWorkbook.h"
#include "exchange/GoodsGrid.h"

#include <algorithm>

namespace XlsSheetReader {

namespace {

// Sheet columns from 0.
constexpr unsigned short kBarcodeColumn = 2;    // C
constexpr unsigned short kNameColumn = 3;       // D
constexpr unsigned short kDepartmentColumn = 4; // E
constexpr unsigned short kPriceColumn = 5;      // F

} // namespace

std::optional<QList<XlsGoodsRow>> ReadGoodsRows(const QString& fileName, QString& error)
{
    FreeXlWorkbook workbook(fileName);
    const auto failed = [&workbook, &error] {
        error = workbook.ErrorString();
        return std::nullopt;
    };
    if (!workbook.IsOpen() || !workbook.SelectWorksheet(0))
        return failed();
    const std::optional<unsigned int> lastRow = workbook.RowCount();
    if (!lastRow)
        return failed();
    // Sheet row r (from 1) is row r - 1 from 0 and fills goods item r - 1.
    const unsigned int rowsToRead = std::min<unsigned int>(*lastRow, GoodsGrid::kItemCount + 1);
    QList<XlsGoodsRow> rows;
    rows.reserve(rowsToRead);
    for (unsigned int row = 1; row < rowsToRead; ++row) {
        std::optional<QString> barcode = workbook.CellText(row, kBarcodeColumn);
        std::optional<QString> name = workbook.CellText(row, kNameColumn);
        std::optional<QString> department = workbook.CellText(row, kDepartmentColumn);
        std::optional<QString> price = workbook.CellText(row, kPriceColumn);
        if (!barcode || !name || !department || !price)
            return failed();
        rows.append(
            {std::move(*barcode), std::move(*name), std::move(*department), std::move(*price)});
    }
    return rows;
}

} // namespace XlsSheetReader
