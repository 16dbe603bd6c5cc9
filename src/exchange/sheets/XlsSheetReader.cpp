// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/XlsSheetReader.h"

#include "exchange/xls/XlsGoodsSheet.h"
#include "exchange/xls/XlsWorkbookReader.h"

namespace XlsSheetReader {

// Turns the bytes of a workbook into goods rows within the calling process. XlsWorkbookReader
// parses the bytes into a sheet, and Rows converts that sheet cell by cell. On failure the
// reader's reason is passed on through error; on success error is left as it was.
std::optional<QList<SheetGoodsRow>> ReadGoodsRows(QByteArrayView workbookFile, QString& error)
{
    std::u16string reason;
    const std::optional<XlsGoodsSheet> sheet = XlsWorkbookReader::ReadGoodsSheet(
        std::string_view(workbookFile.data(), std::size_t(workbookFile.size())), reason);
    if (!sheet) {
        error = QString::fromStdU16String(reason);
        return std::nullopt;
    }
    return Rows(*sheet);
}

// Keeps the order and number of the sheet's rows. Each text is copied into a QString, so the
// result does not depend on the sheet's lifetime.
QList<SheetGoodsRow> Rows(const XlsGoodsSheet& sheet)
{
    const auto text = [&sheet](qsizetype row, XlsGoodsSheet::Column column) {
        return QString::fromStdU16String(sheet.Text(row, column));
    };
    QList<SheetGoodsRow> rows;
    rows.reserve(sheet.RowCount());
    for (qsizetype row = 0; row < sheet.RowCount(); ++row) {
        SheetGoodsRow& goods = rows.emplace_back();
        goods.barcode = text(row, XlsGoodsSheet::Barcode);
        goods.name = text(row, XlsGoodsSheet::Name);
        goods.department = text(row, XlsGoodsSheet::Department);
        goods.price = text(row, XlsGoodsSheet::Price);
    }
    return rows;
}

} // namespace XlsSheetReader
