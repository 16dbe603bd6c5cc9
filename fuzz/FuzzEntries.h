// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entry points of the fuzz targets, shared with the test that replays the
// seed corpus under the normal compiler. Each takes one input and aborts when a
// property of the code does not hold for it, so that the fuzzer reports it.

#include "TestZip.h"
#include "common/TmyIniFile.h"
#include "exchange/common/DecimalText.h"
#include "exchange/onec/OneCExchangeFile.h"
#include "exchange/sheets/CsvGoodsFile.h"
#include "exchange/sheets/OdsSheetReader.h"
#include "exchange/sheets/SheetGoodsImport.h"
#include "exchange/sheets/XlsReaderProtocol.h"
#include "exchange/sheets/XlsSheetReader.h"
#include "exchange/sheets/XlsTool.h"
#include "exchange/sheets/XlsxSheetReader.h"
#include "exchange/xls/CellTextLimit.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"

#include <QByteArrayView>
#include <QHash>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>

namespace FuzzEntries {

inline void Require(bool condition, const char* property)
{
    if (!condition) {
        std::fprintf(stderr, "property does not hold: %s\n", property);
        std::abort();
    }
}

// Counts the cells a file operation changes.
class ChangeCounter final
{
public:
    explicit ChangeCounter(const StringGridModel& grid)
    {
        m_connection =
            QObject::connect(&grid, &StringGridModel::dataChanged, [this] { ++m_count; });
    }
    ~ChangeCounter() { QObject::disconnect(m_connection); }
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;

    int Count() const { return m_count; }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

// The ini reader: the text of a document read from any bytes reads back to the
// same text, and every key it lists can be read.
inline void IniReader(QByteArrayView input)
{
    TmyIniFile document{QString()};
    document.SetText(input);
    const QByteArray text = document.Text();

    TmyIniFile again{QString()};
    again.SetText(text);
    Require(again.Text() == text, "the written text reads back to itself");
    Require(again.ReadSections() == document.ReadSections(), "the sections survive writing");

    for (const QString& section : document.ReadSections()) {
        Require(document.SectionExists(section), "a listed section exists");
        for (const QString& key : document.ReadSection(section)) {
            Require(document.ValueExists(section, key), "a listed key exists");
            Require(again.ReadString(section, key, {}) == document.ReadString(section, key, {}),
                    "a value survives writing");
            const QString marked = document.ReadMarkedString(section, key, {});
            Require(marked.size() <= document.ReadString(section, key, {}).size(),
                    "markers only shorten a value");
        }
    }
}

// The 1C import: a rejected file changes nothing; an accepted one puts every
// item's last record into its row, and its export is accepted and reads back
// to the same grid.
inline void OneCImport(QByteArrayView input)
{
    using namespace GoodsSchema;
    StringGridModel goods(GridColumn::Count, kRowCount);
    const std::optional<QList<TtmpStringData>> records = OneCExchangeFile::Parse(input);
    ExchangeResult result;
    {
        const ChangeCounter changes(goods);
        result = OneCExchangeFile::ImportBytes(goods, input);
        Require(result.ok == records.has_value(), "import and parse agree");
        if (!result.ok) {
            Require(changes.Count() == 0, "a rejected file changes no cell");
            Require(result.message == OneCExchangeFile::RejectedMessage(), "rejection message");
            return;
        }
    }
    Require(result.message == QStringLiteral("Загружено %1 позиций!").arg(records->size()),
            "count message");

    QHash<int, const TtmpStringData*> lastRecord;
    for (const TtmpStringData& record : *records) {
        const std::optional<qint32> item = DecimalText::ToWholeNumber(record.number);
        Require(item && *item >= 1 && *item <= kItemCount, "accepted item numbers name a row");
        lastRecord.insert(*item, &record);
    }
    for (auto found = lastRecord.cbegin(); found != lastRecord.cend(); ++found) {
        const TtmpStringData& record = **found;
        const int item = found.key();
        Require(goods.Cells(GridColumn::Name, item) == record.name &&
                    goods.Cells(GridColumn::Font, item) == record.font &&
                    goods.Cells(GridColumn::Barcode, item) == record.barcode &&
                    goods.Cells(GridColumn::Price, item) == record.price &&
                    goods.Cells(GridColumn::Department, item) == record.department,
                "the last record of an item fills its row");
    }

    StringGridModel again(GridColumn::Count, kRowCount);
    Require(OneCExchangeFile::ImportBytes(again, OneCExchangeFile::ExportBytes(goods)).ok,
            "the export of an import is accepted");
    for (int item = 1; item <= kItemCount; ++item) {
        for (int column = GridColumn::Name; column <= GridColumn::Department; ++column)
            Require(again.Cells(column, item) == goods.Cells(column, item), "export round trip");
    }
}

// The Excel import through the reader program: a workbook that cannot be read
// (or breaks the reader) changes nothing and names the file; a read one leaves
// the fonts narrow and every price a decimal number.
inline void XlsImport(QByteArrayView input, const QString& readerProgram)
{
    QTemporaryFile workbook;
    Require(workbook.open(), "a temporary workbook can be made");
    Require(workbook.write(input.data(), input.size()) == input.size(), "the workbook is written");
    workbook.close();

    using namespace GoodsSchema;
    StringGridModel goods(GridColumn::Count, kRowCount);
    const ChangeCounter changes(goods);
    const ExchangeResult result =
        XlsTool::LoadGoodsFromXls(workbook.fileName(), goods, readerProgram);
    if (!result.ok) {
        Require(changes.Count() == 0, "an unreadable workbook changes no cell");
        Require(result.message.contains(workbook.fileName()), "the error names the file");
        return;
    }
    Require(result.message.isEmpty(), "no message after an import");
    for (int item = 1; item <= kItemCount; ++item) {
        Require(goods.Cells(GridColumn::Font, item) == ValueLists::NarrowFont, "fonts stay narrow");
        Require(DecimalText::IsDecimalNumber(goods.Cells(GridColumn::Price, item)),
                "prices are decimal numbers");
    }
}

// The workbook reader itself, in process: whatever the bytes of the file, it
// reads the same rows (or fails for the same reason) every time, at most one
// row per goods item, and the rows it gives go through the reply and into the
// grid with narrow fonts, decimal prices and a report of at most eleven lines.
inline void XlsWorkbook(QByteArrayView input)
{
    const auto read = [input](QString& error) {
        return XlsSheetReader::ReadGoodsRows(input, error);
    };
    QString error;
    const std::optional<QList<SheetGoodsRow>> rows = read(error);
    QString againError;
    Require(read(againError) == rows && againError == error, "a workbook reads the same twice");
    if (!rows) {
        Require(!error.isEmpty(), "a failure gives its reason");
        return;
    }
    Require(rows->size() <= GoodsSchema::kItemCount, "at most one row per goods item");
    const XlsReaderReply reply{true, QString(), *rows};
    Require(XlsReaderProtocol::Decode(XlsReaderProtocol::Encode(reply)) == reply,
            "the rows go through the reply unchanged");

    using namespace GoodsSchema;
    StringGridModel goods(GridColumn::Count, kRowCount);
    const ExchangeResult result = SheetGoodsImport::LoadGoodsFromRows(*rows, goods);
    Require(result.ok && result.message.isEmpty(), "rows always load");
    Require(result.changes.size() <= 11, "the report is short");
    // Items after the rows keep the reset values, which the import tests check.
    for (int item = 1; item <= rows->size(); ++item) {
        Require(goods.Cells(GridColumn::Font, item) == ValueLists::NarrowFont, "fonts stay narrow");
        Require(DecimalText::IsDecimalNumber(goods.Cells(GridColumn::Price, item)),
                "prices are decimal numbers");
    }
}

// The reader's reply as the import decodes it: whatever the bytes, a decoded
// reply encodes to bytes that decode to the same reply.
inline void XlsReply(QByteArrayView input)
{
    const std::optional<XlsReaderReply> reply = XlsReaderProtocol::Decode(input);
    if (!reply)
        return;
    Require(reply->rows.size() <= GoodsSchema::kItemCount, "at most one row per goods item");
    Require(XlsReaderProtocol::Decode(XlsReaderProtocol::Encode(*reply)) == reply,
            "a decoded reply encodes to itself");
}

// The spreadsheet readers (.xlsx, .ods, .csv): a file is read or refused with
// a reason, never more rows than goods items, and every price becomes a
// decimal number. The rows of a CSV survive the CSV export of the grid.
using SheetRowReader = std::optional<QList<SheetGoodsRow>> (*)(QByteArrayView, QString&);

inline void SpreadsheetRows(QByteArrayView input, SheetRowReader readRows, bool roundTrip)
{
    QString error;
    const std::optional<QList<SheetGoodsRow>> rows = readRows(input, error);
    if (!rows) {
        Require(!error.isEmpty(), "a refused file has a reason");
        return;
    }
    Require(rows->size() <= GoodsSchema::kItemCount, "at most one row per goods item");
    constexpr auto kRead = qsizetype(CellTextLimit::kReadCharacters);
    for (const SheetGoodsRow& row : *rows) {
        Require(DecimalText::IsDecimalNumber(SheetGoodsImport::NormalizePrice(row.price)),
                "prices become decimal numbers");
        Require(row.barcode.size() <= kRead && row.name.size() <= kRead &&
                    row.department.size() <= kRead && row.price.size() <= kRead &&
                    row.font.size() <= kRead,
                "cell texts are cut");
    }
    if (!roundTrip)
        return;
    // One grid for every input: only the rows read are compared.
    using namespace GoodsSchema;
    static StringGridModel goods(GridColumn::Count, kRowCount);
    for (int item = 1; item <= rows->size(); ++item) {
        const SheetGoodsRow& row = rows->at(item - 1);
        goods.SetCells(GridColumn::Barcode, item, row.barcode);
        goods.SetCells(GridColumn::Name, item, row.name);
        goods.SetCells(GridColumn::Department, item, row.department);
        goods.SetCells(GridColumn::Price, item, SheetGoodsImport::NormalizePrice(row.price));
    }
    QString again;
    const std::optional<QList<SheetGoodsRow>> exported =
        CsvGoodsFile::ReadGoodsRows(CsvGoodsFile::ExportBytes(goods), again);
    Require(exported && exported->size() == kItemCount, "the export of an import is read whole");
    for (int item = 1; item <= rows->size(); ++item) {
        const SheetGoodsRow& row = exported->at(item - 1);
        Require(row.barcode == goods.Cells(GridColumn::Barcode, item) &&
                    row.name == goods.Cells(GridColumn::Name, item) &&
                    row.department == goods.Cells(GridColumn::Department, item) &&
                    SheetGoodsImport::NormalizePrice(row.price) ==
                        goods.Cells(GridColumn::Price, item),
                "CSV round trip");
    }
}

inline void XlsxRows(QByteArrayView input)
{
    SpreadsheetRows(input, XlsxSheetReader::ReadGoodsRows, false);
}

inline void OdsRows(QByteArrayView input)
{
    SpreadsheetRows(input, OdsSheetReader::ReadGoodsRows, false);
}

inline void CsvRows(QByteArrayView input)
{
    const SheetRowReader readCsv = [](QByteArrayView bytes, QString& error) {
        return CsvGoodsFile::ReadGoodsRows(bytes, error);
    };
    SpreadsheetRows(input, readCsv, true);
}

// The XML parts of the workbook readers, put into packages here, so that the
// mutations reach the XML instead of failing the ZIP's checksums: the input up
// to its first zero byte is an .xlsx sheet, the rest its shared strings; the
// whole input is an .ods content part.
inline void XmlParts(QByteArrayView input)
{
    const qsizetype zero = input.indexOf('\0');
    const QByteArrayView sheet = zero < 0 ? input : input.first(zero);
    const QByteArrayView strings = zero < 0 ? QByteArrayView() : input.sliced(zero + 1);
    const QByteArray xlsx =
        TestZip::Package(TestZip::XlsxParts(sheet.toByteArray(), strings.toByteArray()));
    SpreadsheetRows(xlsx, XlsxSheetReader::ReadGoodsRows, false);
    const QByteArray ods = TestZip::Package({{"content.xml", input.toByteArray()}});
    SpreadsheetRows(ods, OdsSheetReader::ReadGoodsRows, false);
}

} // namespace FuzzEntries
