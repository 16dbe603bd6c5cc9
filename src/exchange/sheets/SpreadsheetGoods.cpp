// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/SpreadsheetGoods.h"

#include "exchange/common/FileBytes.h"
#include "exchange/sheets/CsvGoodsFile.h"
#include "exchange/sheets/OdsSheetReader.h"
#include "exchange/sheets/SheetGoodsImport.h"
#include "exchange/sheets/XlsxGoodsExport.h"
#include "exchange/sheets/XlsxSheetReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace SpreadsheetGoods {

namespace {

// Far beyond any price list of 6000 goods; a larger file is refused unread.
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

using RowReader = std::optional<QList<SheetGoodsRow>> (*)(QByteArrayView, QString&,
                                                          QList<QString>* notes);

// The part after the last dot in lower case, so "goods.v2.XLSX" counts as "xlsx".
QString suffixOf(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

// Picks the parser for formats read from bytes in memory; the lambdas drop the notes argument to
// fit the common signature.
RowReader rowReaderFor(const QString& fileName)
{
    const QString suffix = suffixOf(fileName);
    // Only a CSV file's headings are found in part: the workbooks' columns are fixed.
    if (suffix == u"xlsx")
        return [](QByteArrayView bytes, QString& error, QList<QString>*) {
            return XlsxSheetReader::ReadGoodsRows(bytes, error);
        };
    if (suffix == u"ods")
        return [](QByteArrayView bytes, QString& error, QList<QString>*) {
            return OdsSheetReader::ReadGoodsRows(bytes, error);
        };
    if (suffix == u"csv")
        return CsvGoodsFile::ReadGoodsRows;
    // Null also for "xls", which CanImport and Import treat separately.
    return nullptr;
}

QString failureMessage(const QString& fileName, const QString& reason)
{
    // Both arguments go in one arg() call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return u"Не удалось загрузить товары из файла \"%1\":\r\n%2"_s.arg(
        QDir::toNativeSeparators(fileName), reason);
}

} // namespace

bool CanImport(const QString& fileName)
{
    return suffixOf(fileName) == u"xls" || rowReaderFor(fileName) != nullptr;
}

bool CanExport(const QString& fileName)
{
    // Narrower than CanImport: *.xls and *.ods can be read but not written.
    const QString suffix = suffixOf(fileName);
    return suffix == u"xlsx" || suffix == u"csv";
}

ExchangeResult Import(const QString& fileName, StringGridModel& goods,
                      const QString& xlsReaderProgram)
{
    if (const std::optional<QString> notRegular = FileBytes::NotRegularFileMessage(fileName))
        return ExchangeResult::Failure(*notRegular);
    const RowReader readRows = rowReaderFor(fileName);
    // Every extension without a row reader ends up here, not just *.xls, so callers should ask
    // CanImport first.
    if (!readRows)
        return XlsTool::LoadGoodsFromXls(fileName, goods, xlsReaderProgram);

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return ExchangeResult::Failure(FileBytes::ReadFailedMessage(fileName, file.errorString()));
    // Checked before readAll, which would load the whole file into memory; exactly 256 MB still
    // passes.
    if (file.size() > kMaxFileBytes)
        return ExchangeResult::Failure(failureMessage(
            fileName, u"файл больше %1 МБ"_s.arg(kMaxFileBytes / (1024 * 1024))));
    const QByteArray bytes = file.readAll();
    // readAll has no way to report failure in its result, so a read that broke off shows only in
    // the file's error state.
    if (file.error() != QFileDevice::NoError)
        return ExchangeResult::Failure(FileBytes::ReadFailedMessage(fileName, file.errorString()));

    QString reason;
    QList<QString> notes;
    // The reader gets no access to the grid, so a failure up to this point leaves the goods
    // untouched; the reset happens only in LoadGoodsFromRows.
    const std::optional<QList<SheetGoodsRow>> rows = readRows(bytes, reason, &notes);
    if (!rows)
        return ExchangeResult::Failure(failureMessage(fileName, reason));
    return SheetGoodsImport::LoadGoodsFromRows(*rows, goods, notes);
}

ExchangeResult Export(const StringGridModel& goods, const QString& fileName)
{
    // Any extension but "csv" is written as an *.xlsx workbook, so CanExport should be asked
    // first.
    return suffixOf(fileName) == u"csv" ? CsvGoodsFile::Export(goods, fileName)
                                         : XlsxGoodsExport::Export(goods, fileName);
}

} // namespace SpreadsheetGoods
