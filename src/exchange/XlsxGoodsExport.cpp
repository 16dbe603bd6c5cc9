/*
 * Builds a workbook from the goods grid with libxlsxwriter and puts it in the place of the user's
 * file. The workbook first goes to a temporary folder, is read back as bytes and handed to
 * FileBytes::Write, so a failure while building it leaves the target file alone. An empty text
 * from the writing step means success; any other text becomes the reason in the failed result.
 */
#include "exchange/XlsxGoodsExport.h"

#include "exchange/FileBytes.h"
#include "exchange/GoodsGrid.h"
#include "exchange/GoodsSheetLayout.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <xlsxwriter.h>

using namespace Qt::Literals::StringLiterals;

namespace XlsxGoodsExport {

namespace {

// Widths of A to F in characters.
constexpr std::array<double, GoodsSheetLayout::kColumnCount> kColumnWidths{6, 4, 16, 48, 8, 12};

// Writes the workbook to a file of libxlsxwriter's choosing; the error text, or
// nothing.
QString writeWorkbook(const StringGridModel& goods, const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return u"не удалось создать книгу"_s;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Товары");
    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    lxw_format* text = workbook_add_format(workbook);
    // "@" is Excel's text format: a barcode typed into such a cell later keeps its leading zeros.
    format_set_num_format(text, "@");
    // The column format also covers the cells that writeRow skips as empty and the rows below the
    // goods.
    for (lxw_col_t column = 0; column < GoodsSheetLayout::kColumnCount; ++column)
        worksheet_set_column(sheet, column, column, kColumnWidths[column], text);

    const auto writeRow = [sheet](lxw_row_t row, const QStringList& cells, lxw_format* format) {
        for (lxw_col_t column = 0; column < lxw_col_t(cells.size()); ++column) {
            if (!cells[column].isEmpty())
                worksheet_write_string(sheet, row, column, cells[column].toUtf8().constData(),
                                       format);
        }
    };
    writeRow(0, GoodsSheetLayout::Headings(), heading);
    // libxlsxwriter counts rows from 0, so item 1 goes to row index 1, just below the headings.
    for (int item = 1; item <= GoodsGrid::kItemCount; ++item) {
        writeRow(lxw_row_t(item), GoodsSheetLayout::ItemCells(goods, item), text);
    }
    // Closing writes the file and frees the workbook with its sheet and formats, so none of these
    // pointers may be used afterwards.
    const lxw_error closed = workbook_close(workbook);
    return closed == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(closed));
}

} // namespace

ExchangeResult Export(const StringGridModel& goods, const QString& fileName)
{
    // libxlsxwriter writes to a path of its own; the file is replaced only with
    // a complete workbook.
    const QTemporaryDir folder;
    if (!folder.isValid())
        return ExchangeResult::Failure(FileBytes::WriteFailedMessage(fileName, folder.errorString()));
    const QString workbookPath = folder.filePath(u"goods.xlsx"_s);
    const QString written = writeWorkbook(goods, workbookPath);
    if (!written.isEmpty())
        return ExchangeResult::Failure(FileBytes::WriteFailedMessage(fileName, written));
    QString error;
    // Read in full while the folder still exists; its destructor removes the workbook.
    const std::optional<QByteArray> bytes = FileBytes::Read(workbookPath, error);
    if (!bytes || !FileBytes::Write(fileName, *bytes, error))
        return ExchangeResult::Failure(error);
    return ExchangeResult::Success(u"Файл успешно сохранен!"_s);
}

} // namespace XlsxGoodsExport
