// SPDX-License-Identifier: GPL-3.0-or-later
// The goods to and from spreadsheet files: the .xlsx, .ods and .csv readers,
// the .xlsx and .csv exports, round trips of a full base, and damaged,
// hostile and oversized files.

#include "FileSizeLimit.h"
#include "KnownGrids.h"
#include "TestFiles.h"
#include "TestZip.h"
#include "common/Windows1251.h"
#include "exchange/common/GoodsGrid.h"
#include "exchange/common/ImportReport.h"
#include "exchange/sheets/CsvGoodsFile.h"
#include "exchange/sheets/OdsSheetReader.h"
#include "exchange/sheets/SpreadsheetGoods.h"
#include "exchange/sheets/XlsxSheetReader.h"
#include "params/GoodsSchema.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using namespace Qt::Literals::StringLiterals;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory aside (256 MB by default), which the
// peak-memory bound of the zip bombs would count as the reader's.
extern "C" const char* __asan_default_options()
{
    // The AddressSanitizer runtime looks this function up by its C name at startup. At 8 MB the
    // quarantine stays small beside the 256 MB that the memory checks allow; at its default it
    // could use up that whole allowance.
    return "quarantine_size_mb=8";
}
#endif

// Lets the test tables carry these types through QVariant in addColumn() and QFETCH. The macro has
// to stand in the global namespace, outside the anonymous one below.
Q_DECLARE_METATYPE(SheetGoodsRow)
Q_DECLARE_METATYPE(TestZip::Fault)

namespace {

// Tests put their rows between this and kSheetEnd. In the goods sheets row 1 is the heading, row 2
// is item 1, and columns C to F hold barcode, name, department and price.
const QByteArray kSheetStart =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray kSheetEnd = "</sheetData></worksheet>";

// A full base: Cyrillic names with quotes and separators, kopecks, 13-digit
// barcodes (some with a leading zero) and departments.
void fillFullBase(StringGridModel& goods)
{
    using namespace GoodsSchema;
    // Starts from the empty base, so the result does not depend on what the grid held before.
    GoodsGrid::Reset(goods);
    for (int item = 1; item <= kItemCount; ++item) {
        goods.SetCells(GridColumn::Name, item, u"Товар №%1 «Сорт; \"высший\"» ёЁ"_s.arg(item));
        // The sum is already 13 digits long: item 1 gives 4600000000001. The LL suffix keeps the
        // product out of int, which could not hold it.
        goods.SetCells(GridColumn::Barcode, item,
                       u"%1"_s.arg(460000000000LL * 10 + item, 13, 10, QLatin1Char('0')));
        // The kopecks are padded to two digits: item 7 gets "21.07" and item 100 gets "300.00".
        goods.SetCells(GridColumn::Price, item,
                       u"%1.%2"_s.arg(item * 3).arg(item % 100, 2, 10, QLatin1Char('0')));
        // Departments run from 1 to 16: item 15 gets 16 and item 16 gets 1 again.
        goods.SetCells(GridColumn::Department, item, QString::number(item % 16 + 1));
        goods.SetCells(GridColumn::Font, item, item % 2 ? u"Широкий"_s : u"Узкий"_s);
    }
    // Item 2 gets a barcode that starts with 0. A format that stored it as a number would lose
    // that digit, and the round trip would show it.
    goods.SetCells(GridColumn::Barcode, 2, u"0460000000002"_s);
}

std::optional<qint64> peakMemoryBytes()
{
#ifdef Q_OS_LINUX
    // Linux gives ru_maxrss in kilobytes, hence the factor 1024. It is the highest use since the
    // process started and never falls, so the difference of two calls is how far the code between
    // them raised the peak.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return qint64(usage.ru_maxrss) * 1024;
#endif
    // Elsewhere there is no figure, and the callers leave out their memory check.
    return std::nullopt;
}

} // namespace

// Tests the goods import and export at two levels. Cell and encoding rules go straight to
// XlsxSheetReader, OdsSheetReader and CsvGoodsFile with bytes built in memory; dates, reports,
// length limits and refusals go through SpreadsheetGoods with a file in m_dir and a grid from
// KnownGrids. TestZip builds the .xlsx and .ods packages, intact or with a chosen fault. A refused
// import must give its exact reason and leave the grid alone.
class TestSpreadsheetGoods final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void xlsxCells_data();
    void xlsxCells();
    void csvReading_data();
    void csvReading();
    void firstWorksheetAfterOtherSheets();
    void oneDateTextInEveryFormat_data();
    void oneDateTextInEveryFormat();
    void importReportsWhatTheFileLacks_data();
    void importReportsWhatTheFileLacks();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void csvExportBytes();
    void roundTrip_data();
    void roundTrip();
    void exportOnAFullDiskSaysWhy_data();
    void exportOnAFullDiskSaysWhy();
    void xlsxExportKeepsNames_data();
    void xlsxExportKeepsNames();
    void badFilesLeaveTheGrid_data();
    void badFilesLeaveTheGrid();
    void zipFaults_data();
    void zipFaults();
    void millionRowSheetReadsOnlyTheGoodsRows();

private:
    // Holds the files written by the tests and removes them at the end. Several data rows share a
    // name and overwrite each other's file.
    QTemporaryDir m_dir;
};

void TestSpreadsheetGoods::xlsxCells_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<SheetGoodsRow>("firstItem");
    // The number of rows returned, counted from sheet row 2 to the last row present, with gaps
    // included.
    QTest::addColumn<int>("rowCount");

    const QByteArray strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>Хлеб</t></si>"
        "<si><r><t>Мо</t></r><r><t>локо</t></r><rPh><t>подсказка</t></rPh></si>"
        "<si><t>Строка_x000D_перенос</t></si></sst>";
    // Cells refer to the strings by index from 0. The two runs of string 1 join to "Молоко" and
    // its phonetic hint is left out; _x000D_ in string 2 stands for a carriage return.
    QTest::newRow("shared strings, runs, hints and escapes")
        << QByteArray("<row r=\"2\"><c r=\"C2\" t=\"s\"><v>0</v></c><c r=\"D2\" t=\"s\"><v>1</v></c>"
                      "<c r=\"E2\" t=\"s\"><v>2</v></c></row>")
        << strings << SheetGoodsRow{u"Хлеб"_s, u"Молоко"_s, u"Строка\rперенос"_s, QString()} << 1;
    // The first row counts as row 1, the heading, so the second is item 1. Its two empty cells
    // take up A and B, which puts the barcode in C and the price in F.
    QTest::newRow("rows and cells without references follow the previous ones")
        << QByteArray("<row><c><v>1</v></c></row>"
                      "<row><c/><c/><c><v>4600000000015</v></c>"
                      "<c t=\"inlineStr\"><is><t>Сыр</t></is></c><c><v>2</v></c><c><v>0.1</v></c></row>")
        << QByteArray() << SheetGoodsRow{u"4600000000015"_s, u"Сыр"_s, u"2"_s, u"0.1"_s} << 1;
    // Stored results are taken as text: the boolean 0 becomes FALSE and the error keeps its name.
    // The second row is only counted; its small number must not make the reading fail.
    QTest::newRow("formula results, booleans, errors, big and small numbers")
        << QByteArray("<row r=\"2\"><c r=\"C2\" t=\"str\"><f>A1&amp;\"1\"</f><v>x1</v></c>"
                      "<c r=\"D2\" t=\"b\"><f>TRUE()</f><v>0</v></c>"
                      "<c r=\"E2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                      "<c r=\"F2\"><v>1E+20</v></c></row>"
                      "<row r=\"3\"><c r=\"F3\"><v>0.00001</v></c></row>")
        << QByteArray() << SheetGoodsRow{u"x1"_s, u"FALSE"_s, u"#DIV/0!"_s, u"1E+20"_s} << 2;
    // Row 5 counts although its only cell lies outside the columns read, so rows 2 to 5 give four
    // entries. The first is empty, which shows that the heading in row 1 was not taken for an
    // item.
    QTest::newRow("gaps, a row beyond G only and the heading row not read")
        << QByteArray("<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>Штрих-код</t></is></c></row>"
                      "<row r=\"5\"><c r=\"H5\"><v>1</v></c></row>")
        << QByteArray() << SheetGoodsRow{} << 4;
    // Row 6001 is item 6000, the last one. Row 6002 must not add an entry.
    QTest::newRow("rows after the last goods item are not read")
        << QByteArray("<row r=\"6001\"><c r=\"D6001\" t=\"inlineStr\"><is><t>последний</t></is></c></row>"
                      "<row r=\"6002\"><c r=\"D6002\" t=\"inlineStr\"><is><t>лишний</t></is></c></row>")
        << QByteArray() << SheetGoodsRow{} << 6000;
}

void TestSpreadsheetGoods::xlsxCells()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(SheetGoodsRow, firstItem);
    QFETCH(int, rowCount);
    const QByteArray package =
        TestZip::Package(TestZip::XlsxParts(kSheetStart + sheetData + kSheetEnd, sharedStrings));

    QString error;
    const std::optional<QList<SheetGoodsRow>> rows = XlsxSheetReader::ReadGoodsRows(package, error);

    // Has to come first: a refused package gives no value, and the lines below dereference it.
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->size(), rowCount);
    QCOMPARE(rows->first(), firstItem);
    // The last entry must come from row 6001 and not from the row after it.
    if (rowCount == 6000)
        QCOMPARE(rows->last().name, u"последний"_s);
}

void TestSpreadsheetGoods::csvReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<SheetGoodsRow>>("expected");

    // Columns are found by their headings, whatever their order. The reader returns the price as
    // written, "12,50"; turning the comma into a point is not its task.
    QTest::newRow("headings in another order, decimal comma")
        << QByteArray("Цена;отдел;Наименование;Штрих-код\r\n12,50;3;Хлеб;4600000000015\r\n")
        << QList<SheetGoodsRow>{{u"4600000000015"_s, u"Хлеб"_s, u"3"_s, u"12,50"_s}};
    // Inside quotes the separator and CR LF belong to the name and a doubled quote stands for one.
    // The record itself ends at a bare LF, so both line ends occur in one file.
    QTest::newRow("quoted separators, quotes and line breaks")
        << QByteArray("Штрих-код;Наименование\n1;\"Сок \"\"Яблоко\"\";\r\n1 л\"\n")
        << QList<SheetGoodsRow>{{u"1"_s, u"Сок \"Яблоко\";\r\n1 л"_s, QString(), QString()}};
    // When no heading is known, the first line is still skipped and the third to sixth columns are
    // used. The last line has only empty fields and gives no row.
    QTest::newRow("no headings: columns C to F")
        << QByteArray("a,b,c,d,e,f\n1,2,0460012345678,Вода,4,15\n,,,,,\n")
        << QList<SheetGoodsRow>{{u"0460012345678"_s, u"Вода"_s, u"4"_s, u"15"_s}};
    // The bytes are no valid UTF-8, so they are read as Windows-1251. The missing barcode and
    // department columns give empty fields.
    QTest::newRow("TAB, Windows-1251")
        << QByteArray("\xd6\xe5\xed\xe0\t\xcd\xe0\xe8\xec\xe5\xed\xee\xe2\xe0\xed\xe8\xe5\n"
                      "7,5\t\xd1\xfb\xf0 \xab\xd0\xee\xf1\xf1\xe8\xe9\xf1\xea\xe8\xe9\xbb\n")
        << QList<SheetGoodsRow>{{QString(), u"Сыр «Российский»"_s, QString(), u"7,5"_s}};
    // The empty line before "Чай" must stay, because the position of a line decides its item
    // number: "Чай" is item 2. The byte-order mark must not stick to the first heading.
    QTest::newRow("empty lines inside are rows, at the end not")
        << QByteArray("\xEF\xBB\xBFНаименование\r\n\r\nЧай\r\n\r\n\r\n")
        << QList<SheetGoodsRow>{{}, {QString(), u"Чай"_s, QString(), QString()}};
    // No items is an empty list, not an error.
    QTest::newRow("headings only") << QByteArray("Штрих-код;Цена\r\n") << QList<SheetGoodsRow>{};
    QTest::newRow("Windows-1251 signs and letters of other alphabets")
        << Windows1251::encode(u"Наименование;Цена\r\nМолоко® ©Фирма 5 µг ўґ ‰ ¬;1\r\n"
                               u"Сыр „Ђ…“ №2 §;2\r\n")
        << QList<SheetGoodsRow>{{QString(), u"Молоко® ©Фирма 5 µг ўґ ‰ ¬"_s, QString(), u"1"_s},
                                {QString(), u"Сыр „Ђ…“ №2 §"_s, QString(), u"2"_s}};
    // Below the heading nearly all letters are Latin, so the encoding must be recognised without
    // many Cyrillic ones.
    QTest::newRow("Windows-1251, Latin names with signs")
        << Windows1251::encode(u"Наименование\r\nCoca-Cola® 0,5 л\r\nSprite® 1 л\r\nFanta® 2 л\r\n"
                               u"Schweppes® 1 л\r\nBonAqua© 1 л\r\n"_s)
        << QList<SheetGoodsRow>{{QString(), u"Coca-Cola® 0,5 л"_s, QString(), QString()},
                                {QString(), u"Sprite® 1 л"_s, QString(), QString()},
                                {QString(), u"Fanta® 2 л"_s, QString(), QString()},
                                {QString(), u"Schweppes® 1 л"_s, QString(), QString()},
                                {QString(), u"BonAqua© 1 л"_s, QString(), QString()}};
    // Quotes have a meaning only when the field begins with one. Here they stand inside the field,
    // so even the doubled pair stays as two characters.
    QTest::newRow("a quote inside an unquoted field is a character")
        << QByteArray("Наименование;Штрих-код;Отдел\r\nТруба 1/2\";4600000000093;5\r\n"
                      "Кран 3\"\"x;4600000000100;6\r\n")
        << QList<SheetGoodsRow>{{u"4600000000093"_s, u"Труба 1/2\""_s, u"5"_s, QString()},
                                {u"4600000000100"_s, u"Кран 3\"\"x"_s, u"6"_s, QString()}};
    QTest::newRow("other usual spellings of the headings")
        << QByteArray("Цена за единицу;Секция;Название;Штрихкод\r\n12,50;3;Хлеб;4600000000015\r\n")
        << QList<SheetGoodsRow>{{u"4600000000015"_s, u"Хлеб"_s, u"3"_s, u"12,50"_s}};
    QTest::newRow("Штрих код, Наименование")
        << QByteArray("Штрих код;Наименование\r\n4600000000015;Хлеб\r\n")
        << QList<SheetGoodsRow>{{u"4600000000015"_s, u"Хлеб"_s, QString(), QString()}};
    // The export writes the font into column G, after two columns the goods do not use. Import
    // knows it by its exact heading, "Тип шрифта".
    QTest::newRow("the font column of the own export")
        << QByteArray("№;;Штрих-код;Наименование;Отдел;Цена;Тип шрифта\r\n1;;;Хлеб;2;3;Широкий\r\n")
        << QList<SheetGoodsRow>{{QString(), u"Хлеб"_s, u"2"_s, u"3"_s, u"Широкий"_s}};
    // None of these headings is known, so C to F are read by position. G is not, although its
    // value looks like a font, and the expected row leaves the font at its default.
    QTest::newRow("no font under another heading")
        << QByteArray("a;b;c;d;e;f;Шрифт\r\n;;;Хлеб;2;3;Широкий\r\n")
        << QList<SheetGoodsRow>{{QString(), u"Хлеб"_s, u"2"_s, u"3"_s}};
}

void TestSpreadsheetGoods::csvReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<SheetGoodsRow>, expected);
    QString error;
    const std::optional<QList<SheetGoodsRow>> rows = CsvGoodsFile::ReadGoodsRows(bytes, error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(*rows, expected);
}

void TestSpreadsheetGoods::firstWorksheetAfterOtherSheets()
{
    // A chart sheet and a macro sheet come first, as spreadsheet programs allow.
    const QByteArray relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The order of sheets in the workbook decides, and the relationship type tells which are
    // worksheets. The relationships are listed in another order, with the second worksheet first,
    // so a reader that took the first worksheet relationship would return "Чужой".
    const QList<TestZip::Part> parts{
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Диаграмма\" sheetId=\"1\" r:id=\"rId1\"/>"
         "<sheet name=\"Макрос\" sheetId=\"2\" r:id=\"rId2\"/>"
         "<sheet name=\"Товары\" sheetId=\"3\" r:id=\"rId3\"/>"
         "<sheet name=\"Другие\" sheetId=\"4\" r:id=\"rId4\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId4\" Type=\"" + relationship + "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId1\" Type=\"" + relationship + "chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.microsoft.com/office/2006/relationships/xlMacrosheet\" "
         "Target=\"macrosheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + relationship + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "</Relationships>"},
        {"xl/chartsheets/sheet1.xml",
         "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>"},
        {"xl/macrosheets/sheet1.xml", kSheetStart + kSheetEnd},
        {"xl/worksheets/sheet1.xml",
         kSheetStart + "<row r=\"2\"><c r=\"D2\" t=\"inlineStr\"><is><t>Хлеб</t></is></c></row>" + kSheetEnd},
        {"xl/worksheets/sheet2.xml",
         kSheetStart + "<row r=\"2\"><c r=\"D2\" t=\"inlineStr\"><is><t>Чужой</t></is></c></row>" + kSheetEnd},
    };
    QString error;
    const std::optional<QList<SheetGoodsRow>> rows =
        XlsxSheetReader::ReadGoodsRows(TestZip::Package(parts), error);
    QVERIFY2(rows, qPrintable(error));
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(*rows, (QList<SheetGoodsRow>{{QString(), u"Хлеб"_s, QString(), QString()}}));

    // Without a worksheet the book is refused with its reason.
    const QList<TestZip::Part> chartOnly{parts[0],
                                         {"xl/_rels/workbook.xml.rels",
                                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                                          "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
                                              relationship +
                                              "chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>"},
                                         parts[2]};
    QVERIFY(!XlsxSheetReader::ReadGoodsRows(TestZip::Package(chartOnly), error));
    // The error of the refused package replaces whatever the string held after the first read.
    QCOMPARE(error, u"в книге нет рабочих листов, только диаграммы или макросы"_s);
}

void TestSpreadsheetGoods::oneDateTextInEveryFormat_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("price"); // of the first item: the cell in F holds a date

    // 45323 is the 1st of February 2024.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"[$-419]yyyy&quot;г.&quot; m/d;@\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"yyyy\\-mm\\-dd hh:mm\"/></numFmts>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/>"
        "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"20\"/></cellXfs></styleSheet>";
    // Builds a workbook with the number in F2, the price of item 1, under the given style.
    const auto xlsx = [&styles](int style, const char* value) {
        return TestZip::Package(TestZip::XlsxParts(
            kSheetStart + "<row r=\"2\"><c r=\"F2\" s=\"" + QByteArray::number(style) + "\"><v>" +
                value + "</v></c></row>" + kSheetEnd,
            {}, styles));
    };
    QTest::newRow("xlsx, dd/mm/yyyy") << u"a.xlsx"_s << xlsx(1, "45323") << u"01.02.2024"_s;
    QTest::newRow("xlsx, built-in short date") << u"a.xlsx"_s << xlsx(2, "45323") << u"01.02.2024"_s;
    // The pattern has a locale prefix, quoted text and a second section for texts. The reader must
    // still see a date and give day, month and year in its own order.
    QTest::newRow("xlsx, year first with a locale")
        << u"a.xlsx"_s << xlsx(3, "45323") << u"01.02.2024"_s;
    // The fraction is the part of the day that has passed: 0.75 of 24 hours is 18:00.
    QTest::newRow("xlsx, date and time") << u"a.xlsx"_s << xlsx(4, "45323.75")
                                         << u"01.02.2024 18:00:00"_s;
    // A value below 1 under a time format has no date part, so the text is the time alone.
    QTest::newRow("xlsx, time only") << u"a.xlsx"_s << xlsx(5, "0.75") << u"18:00:00"_s;
    // The first row stands for the headings. One cell repeated five times fills A to E, so the
    // given cell lands in F.
    const auto ods = [](const QByteArray& cell) {
        return TestZip::Package(TestZip::OdsTableParts(
            "<table:table-row/><table:table-row><table:table-cell table:number-columns-repeated=\"5\"/>" +
            cell + "</table:table-row>"));
    };
    // The text comes from office:date-value, not from the paragraph the program displayed. That
    // makes it the same as from an .xlsx file.
    QTest::newRow("ods, shown as 01/02/24")
        << u"a.ods"_s
        << ods("<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-01\">"
               "<text:p>01/02/24</text:p></table:table-cell>")
        << u"01.02.2024"_s;
    QTest::newRow("ods, date and time")
        << u"a.ods"_s
        << ods("<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-01T18:00:00\">"
               "<text:p>01.02.2024 18:00</text:p></table:table-cell>")
        << u"01.02.2024 18:00:00"_s;
}

void TestSpreadsheetGoods::oneDateTextInEveryFormat()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, price);
    const QString path = m_dir.filePath(fileName);
    QVERIFY(WriteBytes(path, bytes));
    KnownGrids grids;
    // The extension in the path chooses the reader, so each data row names a file that fits its
    // bytes.
    const ExchangeResult result = SpreadsheetGoods::Import(path, grids.SGBase);
    QVERIFY2(result.ok, qPrintable(result.message));
    // A date is no price: the report shows the text the cell gave.
    QCOMPARE(grids.SGBase.Cells(GoodsSchema::GridColumn::Price, 1), u"0.00"_s);
    // The report is the only place where the date text can be seen, since the grid gets 0.00
    // instead.
    QCOMPARE(result.changes,
             QList<QString>{u"товар 1 (строка 2): цена «%1» не число, записана 0.00"_s.arg(price)});
}

void TestSpreadsheetGoods::importReportsWhatTheFileLacks_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QString>>("changes");

    // F2 has a formula but no stored result, so item 1 gets 0.00 and a line in the report. F3 has
    // the same formula with a result of 20 and is not reported.
    QTest::newRow("xlsx, a price formula without its result")
        << u"a.xlsx"_s
        << TestZip::Package(TestZip::XlsxParts(
               kSheetStart +
               "<row r=\"2\"><c r=\"D2\" t=\"inlineStr\"><is><t>Хлеб</t></is></c><c r=\"E2\"><v>2</v></c>"
               "<c r=\"F2\"><f>E2*10</f></c></row>"
               "<row r=\"3\"><c r=\"F3\"><f>E2*10</f><v>20</v></c></row>" +
               kSheetEnd))
        << QList<QString>{u"товар 1 (строка 2): формула без сохранённого значения, записано 0.00"_s};
    // Two headings are known, so columns are taken by heading. "Стоимость" does not count as a
    // price heading, so the price is reported missing together with the department.
    QTest::newRow("csv, headings found in part")
        << u"a.csv"_s << QByteArray("Штрих-код;Наименование;Стоимость\r\n1;Хлеб;5\r\n")
        << QList<QString>{u"в строке заголовков не найдены столбцы: Отдел, Цена"_s};
    // Other accepted spellings are as good as the usual ones: nothing is reported.
    QTest::newRow("csv, every heading found")
        << u"a.csv"_s << QByteArray("Штрихкод;Название;Секция;Цена\r\n1;Хлеб;5;1\r\n")
        << QList<QString>{};
}

void TestSpreadsheetGoods::importReportsWhatTheFileLacks()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QString>, changes);
    const QString path = m_dir.filePath(fileName);
    QVERIFY(WriteBytes(path, bytes));
    KnownGrids grids;
    const ExchangeResult result = SpreadsheetGoods::Import(path, grids.SGBase);
    QVERIFY2(result.ok, qPrintable(result.message));
    // The whole list is compared, so an unexpected extra report line fails the test as well.
    QCOMPARE(result.changes, changes);
    QCOMPARE(grids.SGBase.Cells(GoodsSchema::GridColumn::Name, 1), u"Хлеб"_s);
}

void TestSpreadsheetGoods::longTextsAreCut_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");

    // One shared string of 60,000 letters in the name of every goods row.
    QByteArray rows;
    for (int row = 2; row <= 6001; ++row)
        rows += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"D" + QByteArray::number(row) +
                "\" t=\"s\"><v>0</v></c></row>";
    // Packed with compression, so the file itself stays small.
    QTest::newRow("xlsx, one long shared string in every row")
        << u"long.xlsx"_s
        << TestZip::Package(TestZip::XlsxParts(kSheetStart + rows + kSheetEnd,
                                               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                                               "2006/main\"><si><t>" + QByteArray(60000, 'A') + "</t></si></sst>"),
                            TestZip::Fault::Deflated);
    // Marks of a few bytes that stand for many characters, in a row repeated
    // over every goods row.
    const auto odsMarks = [](const QByteArray& mark) {
        // Three empty cells come first, so the text lies in D, the name. It begins with the letter
        // A, which gives the test something to recognise before the blanks.
        return TestZip::Package(TestZip::OdsTableParts(
                                    "<table:table-row/><table:table-row table:number-rows-repeated=\"6000\">"
                                    "<table:table-cell table:number-columns-repeated=\"3\"/>"
                                    "<table:table-cell office:value-type=\"string\"><text:p>A" +
                                    mark.repeated(20000) + "</text:p></table:table-cell></table:table-row>"),
                                TestZip::Fault::Deflated);
    };
    // Each mark stands for 1000 spaces, so 20,000 of them make 20 million characters in one cell.
    // Cutting the text only after building it for each row would be very costly.
    QTest::newRow("ods, runs of spaces") << u"long.ods"_s << odsMarks("<text:s text:c=\"1000\"/>");
    // Here one mark is one character: 20,000 tabs, still well over the limit of 1024.
    QTest::newRow("ods, tabs") << u"long.ods"_s << odsMarks("<text:tab/>");
}

void TestSpreadsheetGoods::longTextsAreCut()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(fileName);
    QVERIFY(WriteBytes(path, bytes));
    KnownGrids grids;
    // Taken just before the import, so the memory used for building the test file is already part
    // of the starting peak.
    const std::optional<qint64> memoryBefore = peakMemoryBytes();

    const ExchangeResult result = SpreadsheetGoods::Import(path, grids.SGBase);

    QVERIFY2(result.ok, qPrintable(result.message));
    using namespace GoodsSchema;
    // The first and the last item show that the cut applies from one end of the base to the other.
    for (int item : {1, 6000}) {
        const QString name = grids.SGBase.Cells(GridColumn::Name, item);
        QCOMPARE(name.size(), 1024);
        QVERIFY(name.startsWith(u'A'));
    }
    QVERIFY2(result.changes.contains(u"товар 1 (строка 2): наименование длиннее 1024 знаков, обрезано"_s),
             qPrintable(result.changes.join(u'\n')));
    // Two changes are expected for each of the 6000 items. The report lists the first kShownLines
    // of these 12,000 and closes with the number of the rest.
    QCOMPARE(result.changes.last(), u"и ещё %1"_s.arg(2 * 6000 - ImportReport::kShownLines));
    if (memoryBefore)
        QCOMPARE_LT(*peakMemoryBytes() - *memoryBefore, 256LL << 20);
}

void TestSpreadsheetGoods::csvExportBytes()
{
    KnownGrids grids;
    StringGridModel& goods = grids.SGBase;
    GoodsGrid::Reset(goods);
    // SetRow() takes name, font, barcode, price and department, while the file has barcode, name,
    // department, price and font.
    SetRow(goods, 1, {u"Сок \"Яблоко\"; 1 л"_s, u"Широкий"_s, u"0460012345678"_s, u"12.50"_s, u"3"_s});
    SetRow(goods, 2, {u" пробел"_s, u"Узкий"_s, QString(), u"цена"_s, u"0"_s});
    const QByteArray bytes = CsvGoodsFile::ExportBytes(goods);
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting at LF leaves the CR at the end of each piece, which is why the expected lines end
    // in \r. The last CR LF gives one more, empty piece.
    QCOMPARE(lines.size(), 6001 + 1); // the headings, the items, nothing after the last CR LF
    // The file begins with the UTF-8 byte-order mark. The empty second heading keeps the goods in
    // columns C to F, where import looks when it knows no headings.
    QCOMPARE(lines[0], QByteArray("\xEF\xBB\xBF№;;Штрих-код;Наименование;Отдел;Цена;Тип шрифта\r"));
    // The name is quoted because it holds a separator and quotes, and its quotes are doubled. The
    // point of the price becomes a comma.
    QCOMPARE(lines[1], QByteArray("1;;0460012345678;\"Сок \"\"Яблоко\"\"; 1 л\";3;12,50;Широкий\r"));
    // A leading space also leads to quoting. A price that is not a number is written unchanged.
    QCOMPARE(lines[2], QByteArray("2;;;\" пробел\";0;цена;Узкий\r"));
    // An item that was never filled is still written, with the values of a reset row.
    QCOMPARE(lines[6000], QByteArray("6000;;;;0;0,00;Узкий\r"));
    QCOMPARE(lines[6001], QByteArray());
}

void TestSpreadsheetGoods::roundTrip_data()
{
    QTest::addColumn<QString>("fileName");
    // The extension selects the format on export and again on import. The Cyrillic base name also
    // takes part in the conversion further down.
    QTest::newRow("xlsx") << u"база.xlsx"_s;
    QTest::newRow("csv") << u"база.csv"_s;
}

void TestSpreadsheetGoods::roundTrip()
{
    QFETCH(QString, fileName);
    const QString path = m_dir.filePath(fileName);
    KnownGrids exported;
    fillFullBase(exported.SGBase);
    const ExchangeResult saved = SpreadsheetGoods::Export(exported.SGBase, path);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(saved.message, u"Файл успешно сохранен!"_s);

    KnownGrids imported;
    // Gives item 3 other values beforehand, so the comparison fails if import leaves old goods in
    // place.
    SetRow(imported.SGBase, 3, {u"прежнее"_s, u"Широкий"_s, u"1"_s, u"1.00"_s, u"1"_s});
    const ExchangeResult loaded = SpreadsheetGoods::Import(path, imported.SGBase);
    QVERIFY2(loaded.ok, qPrintable(loaded.message));
    // Compares the complete grids. For .csv this also shows that the comma written into a price
    // comes back as a point.
    QCOMPARE(Snapshot(imported.SGBase), Snapshot(exported.SGBase));

    // Only the workbook is opened in another program; the .csv row ends here.
    if (!fileName.endsWith(u".xlsx"))
        return;
    // What LibreOffice shows of the exported workbook.
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    // The comparison of the two grids has already passed at this point, so the skip concerns only
    // the check in LibreOffice.
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: the exported workbook is not opened in it");
    const QTemporaryDir work;
    QProcess office;
    office.start(soffice, {u"-env:UserInstallation=file://"_s + work.filePath(u"profile"_s),
                           u"--headless"_s, u"--convert-to"_s,
                           u"csv:Text - txt - csv (StarCalc):59,34,76,1"_s, u"--outdir"_s,
                           work.path(), path});
    // The time is in milliseconds, so a conversion may take four minutes. A program that does not
    // start or finish in that time gives false.
    QVERIFY(office.waitForFinished(240000));
    // LibreOffice names its output after the input file: "база.xlsx" becomes "база.csv" in the
    // output folder.
    const QString shownPath = work.filePath(QFileInfo(path).completeBaseName() + u".csv"_s);
    QString error;
    const std::optional<QList<SheetGoodsRow>> shown =
        CsvGoodsFile::ReadGoodsRows(ReadBytes(shownPath), error);
    QVERIFY2(shown, qPrintable(error));
    QCOMPARE(shown->size(), GoodsSchema::kItemCount);
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item) {
        using namespace GoodsSchema;
        // The list is counted from 0 and the items from 1.
        const SheetGoodsRow& row = shown->at(item - 1);
        // Item 2 matters most here: its barcode has to be shown with the leading 0, as a text and
        // not as a number.
        QCOMPARE(row.barcode, exported.SGBase.Cells(GridColumn::Barcode, item));
        QCOMPARE(row.name, exported.SGBase.Cells(GridColumn::Name, item));
        QCOMPARE(row.department, exported.SGBase.Cells(GridColumn::Department, item));
        // The grid holds "21.07" for item 7 where the converted file shows "21,07".
        QCOMPARE(row.price, exported.SGBase.Cells(GridColumn::Price, item).replace(u'.', u','));
    }
}

void TestSpreadsheetGoods::exportOnAFullDiskSaysWhy_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("xlsx") << u"полный.xlsx"_s;
    QTest::newRow("csv") << u"полный.csv"_s;
}

void TestSpreadsheetGoods::exportOnAFullDiskSaysWhy()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, fileName);
    const QString path = m_dir.filePath(fileName);
    KnownGrids grids;
    fillFullBase(grids.SGBase);
    // Declared outside the block, so the result can be checked after the limit is gone.
    ExchangeResult result;
    {
        // A file size limit fails the write as a full disk does.
        const FileSizeLimit limit(4096);
        // Without this check a limit that could not be set would let the export succeed and make
        // the failure below hard to understand.
        QVERIFY(limit.isActive());
        // The export of a full base is far larger than 4096 bytes, so writing has to fail partway.
        result = SpreadsheetGoods::Export(grids.SGBase, path);
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.message, u"Не удалось записать файл \"%1\":\r\nФайл слишком велик"_s.arg(
                                 QDir::toNativeSeparators(path)));
    // A failed export must not leave the beginning of a file under the name the user chose.
    QVERIFY(!QFileInfo::exists(path));
#else
    QSKIP("a file size limit stands in for a full disk on POSIX systems only");
#endif
}

void TestSpreadsheetGoods::xlsxExportKeepsNames_data()
{
    QTest::addColumn<QString>("name");

    // In a workbook _x0041_ stands for the letter A, so the export has to escape it or the name
    // would come back changed. The other two only resemble an escape: one has no hex digits, the
    // other ends too early.
    QTest::newRow("what reads as an escaped character") << u"Код _x0041_ и _xZZZZ_ и _x004"_s;
    QTest::newRow("characters XML cannot hold") << u"a\u0001b\u001Fc\rd"_s;
    // Blanks at both ends, a TAB among them, must be neither trimmed nor merged.
    QTest::newRow("spaces at both ends") << u"  Товар \t"_s;
    // The name holds the five characters "&amp;" literally. They must not come back as a single
    // "&", which a missing escape would cause.
    QTest::newRow("markup") << u"<b>&amp;</b> > <"_s;
}

void TestSpreadsheetGoods::xlsxExportKeepsNames()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(u"names.xlsx"_s);
    KnownGrids exported;
    GoodsGrid::Reset(exported.SGBase);
    exported.SGBase.SetCells(GoodsSchema::GridColumn::Name, 1, name);
    // The same text in a second item shows that a repeated name comes back in both places.
    exported.SGBase.SetCells(GoodsSchema::GridColumn::Name, 2, name);
    QVERIFY(SpreadsheetGoods::Export(exported.SGBase, path).ok);

    KnownGrids imported;
    const ExchangeResult loaded = SpreadsheetGoods::Import(path, imported.SGBase);

    QVERIFY2(loaded.ok, qPrintable(loaded.message));
    QCOMPARE(imported.SGBase.Cells(GoodsSchema::GridColumn::Name, 1), name);
    QCOMPARE(imported.SGBase.Cells(GoodsSchema::GridColumn::Name, 2), name);
}

void TestSpreadsheetGoods::badFilesLeaveTheGrid_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // Real packages are cut here instead of built ones, so the data files have to be present.
    const QByteArray xlsx = ReadBytes(ExchangeData(u"spreadsheets/goods.xlsx"_s));
    const QByteArray ods = ReadBytes(ExchangeData(u"spreadsheets/goods.ods"_s));
    // The directory of a ZIP archive stands at its end, so a file cut to two thirds has lost it
    // and cannot be opened as an archive.
    QTest::newRow("truncated xlsx")
        << u"cut.xlsx"_s << xlsx.first(xlsx.size() * 2 / 3)
        << u"файл не является книгой Excel (*.xlsx): архив ZIP повреждён или неполон"_s;
    // Losing 100 bytes is enough, because the record that locates the directory is the last thing
    // in the archive.
    QTest::newRow("truncated ods")
        << u"cut.ods"_s << ods.first(ods.size() - 100)
        << u"файл не является документом OpenDocument (*.ods): архив ZIP повреждён или неполон"_s;
    // An empty sheet argument leaves the part out, while the workbook still refers to it.
    QTest::newRow("xlsx without a sheet")
        << u"nosheet.xlsx"_s << TestZip::Package(TestZip::XlsxParts(QByteArray()))
        << u"в книге нет части xl/worksheets/sheet1.xml"_s;
    // The reason ends in ": " on purpose. That tells the test to accept any words of the XML
    // parser after it.
    QTest::newRow("broken XML")
        << u"broken.xlsx"_s
        << TestZip::Package(TestZip::XlsxParts(kSheetStart + "<row r=\"2\"><c></row>"))
        << u"часть книги xl/worksheets/sheet1.xml повреждена: "_s;
    // 2 GB of letters in a cell.
    constexpr quint32 kBombBytes = 2u << 30;
    // Takes the first two parts of a workbook and adds a sheet that opens a cell and fills it with
    // letters. The XML is never closed, so the expected message also shows that the size limit
    // stops the reading before the end is reached.
    QTest::newRow("xlsx bomb")
        << u"bomb.xlsx"_s
        << TestZip::Bomb(TestZip::XlsxParts(QByteArray()).first(2), "xl/worksheets/sheet1.xml",
                         kSheetStart + "<row r=\"2\"><c r=\"D2\" t=\"inlineStr\"><is><t>",
                         kBombBytes)
        << u"часть книги xl/worksheets/sheet1.xml слишком велика"_s;
    QTest::newRow("ods bomb")
        << u"bomb.ods"_s
        << TestZip::Bomb({}, "content.xml",
                         "<office:document-content "
                         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                         "<office:body><office:spreadsheet><table:table><table:table-row>"
                         "<table:table-cell office:value-type=\"string\"><text:p>",
                         kBombBytes)
        << u"часть книги content.xml слишком велика"_s;
    // Left without its closing tag, so the rows below can add further strings or close it
    // themselves.
    const QByteArray strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Хлеб</t></si>";
    const auto nameCell = [](const QByteArray& index) {
        return kSheetStart + "<row r=\"2\"><c r=\"D2\" t=\"s\"><v>" + index + "</v></c></row>" + kSheetEnd;
    };
    QTest::newRow("shared string index not a number")
        << u"index.xlsx"_s << TestZip::Package(TestZip::XlsxParts(nameCell("x"), strings + "</sst>"))
        << u"ячейка листа ссылается на общую строку «x», а не на её номер"_s;
    // Indexes start at 0, so with one string the only valid index is 0 and 1 is already past the
    // end.
    QTest::newRow("shared string index past the end")
        << u"index.xlsx"_s << TestZip::Package(TestZip::XlsxParts(nameCell("1"), strings + "</sst>"))
        << u"ячейка листа ссылается на общую строку 1, а в книге их 1"_s;
    // String 0 is intact and the cell refers to string 1, which has an unclosed tag. The damage
    // must be reported and not be taken for the end of the strings.
    QTest::newRow("malformed XML in the last shared string used")
        << u"strings.xlsx"_s
        << TestZip::Package(TestZip::XlsxParts(nameCell("1"), strings + "<si><t>Хлеб обрез<b></t></si></sst>"))
        << u"часть книги xl/sharedStrings.xml повреждена: разметка XML нарушена (строка 1)"_s;
    // Each entity repeats the one before ten times: a is 10 letters, b 100 and c 1000. The
    // expected reason is the document type itself, whatever its entities would expand to.
    const QByteArray laughs =
        "<!DOCTYPE sst [<!ENTITY a \"AAAAAAAAAA\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    QTest::newRow("entities in the shared strings")
        << u"strings.xlsx"_s
        << TestZip::Package(TestZip::XlsxParts(nameCell("1"), laughs + strings + "<si><t>Хлеб &c;</t></si></sst>"))
        << u"часть книги xl/sharedStrings.xml повреждена: в ней объявлен тип документа (DTD), какого в "
           u"книгах не бывает"_s;
    // Takes the last part that OdsParts() returns, uses its XML and puts a document type in front.
    // The same rule has to hold for both formats.
    QTest::newRow("entities in an OpenDocument table")
        << u"entities.ods"_s
        << TestZip::Package({{"content.xml", "<!DOCTYPE x [<!ENTITY a \"AAAA\">]>" +
                                                  TestZip::OdsParts({"", "", "", "&a;"}).last().second}})
        << u"часть книги content.xml повреждена: в ней объявлен тип документа (DTD), какого в книгах "
           u"не бывает"_s;
    QTest::newRow("CSV, a quote never closed")
        << u"quote.csv"_s << QByteArray("Наименование;Цена\r\nХлеб;1\r\n\"Труба 1/2;5\r\nКран;6\r\n")
        << u"кавычка, открытая в строке 3, не закрыта до конца файла"_s;
    // Without the letter Ш, whose byte Windows-1251 leaves undefined.
    QTest::newRow("CSV in DOS code page 866")
        << u"dos.csv"_s
        << QByteArray("\x8d\xa0\xa8\xac\xa5\xad\xae\xa2\xa0\xad\xa8\xa5;\x96\xa5\xad\xa0\r\n"
                      "\x8c\xae\xab\xae\xaa\xae;1\r\n\x95\xab\xa5\xa1 \xe0\xa6\xa0\xad\xae\xa9;2\r\n"
                      "\x91\xeb\xe0;3\r\n")
        << u"кодировка файла не распознана: ожидается UTF-8 или Windows-1251"_s;
    // The text is otherwise valid Windows-1251, so the single byte 0x98 decides the refusal.
    QTest::newRow("CSV, the byte Windows-1251 leaves undefined")
        << u"undefined.csv"_s << Windows1251::encode(u"Наименование\r\nМол"_s) + "\x98\r\n"
        << u"кодировка файла не распознана: ожидается UTF-8 или Windows-1251"_s;
    // addRow() formats the row name, so each encoding is reported under its own name. The files
    // are read from the test data.
    for (const char* encoding : {"koi8-r", "cp866", "utf-16"})
        QTest::addRow("CSV in %s", encoding)
            << u"goods.csv"_s
            << ReadBytes(ExchangeData(u"spreadsheets/goods-%1.csv"_s.arg(QLatin1StringView(encoding))))
            << u"кодировка файла не распознана: ожидается UTF-8 или Windows-1251"_s;
}

void TestSpreadsheetGoods::badFilesLeaveTheGrid()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(fileName);
    WriteBytes(path, bytes);
    KnownGrids grids;
    // A full base, so that a change to any item shows in the comparison below.
    fillFullBase(grids.SGBase);
    const QList<QString> before = Snapshot(grids.SGBase);
    const std::optional<qint64> memoryBefore = peakMemoryBytes();

    const ExchangeResult result = SpreadsheetGoods::Import(path, grids.SGBase);

    QVERIFY(!result.ok);
    // The reason in full; an XML error goes on with the parser's words.
    const QString expected = u"Не удалось загрузить товары из файла \"%1\":\r\n%2"_s.arg(
        QDir::toNativeSeparators(path), reason);
    // A reason that ends in ": " is compared as a beginning; all the others must match in full.
    QVERIFY2(result.message == expected || (reason.endsWith(u": ") && result.message.startsWith(expected)),
             qPrintable(result.message));
    QCOMPARE(Snapshot(grids.SGBase), before);
    // The bombs inflate to 2 GB; reading stops long before.
    if (memoryBefore)
        QCOMPARE_LT(*peakMemoryBytes() - *memoryBefore, 256LL << 20);
}

void TestSpreadsheetGoods::zipFaults_data()
{
    QTest::addColumn<bool>("ods");
    QTest::addColumn<TestZip::Fault>("fault");
    QTest::addColumn<QString>("error"); // none: the package reads

    using TestZip::Fault;
    const QString notXlsx = u"файл не является книгой Excel (*.xlsx): архив ZIP повреждён или неполон"_s;
    const QString sheetDamaged = u"часть книги xl/worksheets/sheet1.xml повреждена"_s;
    // Compression is no fault: the expected error is empty and the package has to read normally.
    QTest::newRow("xlsx, sheet deflated") << false << Fault::Deflated << QString();
    QTest::newRow("xlsx, wrong CRC") << false << Fault::WrongCrc << sheetDamaged;
    QTest::newRow("xlsx, deflated data cut") << false << Fault::CutDeflate << sheetDamaged;
    QTest::newRow("xlsx, sheet beyond the file") << false << Fault::SizeBeyondFile << sheetDamaged;
    QTest::newRow("xlsx, unknown method") << false << Fault::UnknownMethod << sheetDamaged;
    QTest::newRow("xlsx, directory beyond the file")
        << false << Fault::DirectoryOutsideFile << notXlsx;
    // ZIP64 is not supported, and the user gets the same message as for a damaged archive.
    QTest::newRow("xlsx, ZIP64") << false << Fault::Zip64 << notXlsx;

    const QString contentDamaged = u"часть книги content.xml повреждена"_s;
    QTest::newRow("ods, content deflated") << true << Fault::Deflated << QString();
    QTest::newRow("ods, wrong CRC") << true << Fault::WrongCrc << contentDamaged;
    QTest::newRow("ods, deflated data cut") << true << Fault::CutDeflate << contentDamaged;
    QTest::newRow("ods, directory beyond the file")
        << true << Fault::DirectoryOutsideFile
        << u"файл не является документом OpenDocument (*.ods): архив ZIP повреждён или неполон"_s;
}

void TestSpreadsheetGoods::zipFaults()
{
    QFETCH(bool, ods);
    QFETCH(TestZip::Fault, fault);
    QFETCH(QString, error);
    // Gives both readers one signature, so the checks below are written once.
    const auto read = [ods](const QByteArray& package, QString& reason) {
        return ods ? OdsSheetReader::ReadGoodsRows(package, reason)
                   : XlsxSheetReader::ReadGoodsRows(package, reason);
    };
    // Both branches describe the same goods item in columns C to F, which allows one expected row
    // for the two formats.
    const QList<TestZip::Part> parts =
        ods ? TestZip::OdsParts({"", "", "4600000000015", "Сыр", "2", "10.5"})
            : TestZip::XlsxParts(kSheetStart +
                                 "<row r=\"2\"><c r=\"C2\"><v>4600000000015</v></c>"
                                 "<c r=\"D2\" t=\"inlineStr\"><is><t>Сыр</t></is></c>"
                                 "<c r=\"E2\"><v>2</v></c><c r=\"F2\"><v>10.5</v></c></row>" +
                                 kSheetEnd);
    const SheetGoodsRow item{u"4600000000015"_s, u"Сыр"_s, u"2"_s, u"10.5"_s};

    // The same package without the fault reads, so the fault alone refuses it.
    QString reason;
    const std::optional<QList<SheetGoodsRow>> intact = read(TestZip::Package(parts), reason);
    QVERIFY2(intact, qPrintable(reason));
    QCOMPARE(*intact, QList<SheetGoodsRow>{item});

    // The same parts are packed again, this time with the fault.
    const std::optional<QList<SheetGoodsRow>> rows = read(TestZip::Package(parts, fault), reason);
    if (error.isEmpty()) {
        QVERIFY2(rows, qPrintable(reason));
        QCOMPARE(*rows, QList<SheetGoodsRow>{item});
    } else {
        // The check for a refusal comes first, as the text is meaningful only when there are no
        // rows.
        QVERIFY(!rows);
        QCOMPARE(reason, error);
    }
}

void TestSpreadsheetGoods::millionRowSheetReadsOnlyTheGoodsRows()
{
    // Every row of a sheet filled, as LibreOffice and Excel allow: 1,048,576.
    const QString path = m_dir.filePath(u"million.xlsx"_s);
    constexpr int kRows = 1048576;
    QByteArray sheetData;
    sheetData.reserve(qsizetype(kRows) * 48);
    for (int row = 1; row <= kRows; ++row) {
        const QByteArray number = QByteArray::number(row);
        // The barcode carries the item number, which is the row number less one: row 2 gets
        // 4600000000001 for item 1. A row read into the wrong place would show at once.
        sheetData += "<row r=\"" + number + "\"><c r=\"C" + number + "\"><v>" +
                     QByteArray::number(4600000000000LL + row - 1) + "</v></c>";
        // Names go nine rows past sheet row 6001, the last goods row, so the rows just after the
        // limit look like goods too. Further down the barcode alone keeps the sheet smaller.
        if (row <= 6010)
            sheetData += "<c r=\"D" + number + "\" t=\"inlineStr\"><is><t>" +
                         u"Товар %1"_s.arg(row - 1).toUtf8() + "</t></is></c>";
        sheetData += "</row>";
    }
    WriteBytes(path, TestZip::Package(TestZip::XlsxParts(kSheetStart + sheetData + kSheetEnd),
                                      TestZip::Fault::Deflated));
    // Releases the XML text, tens of megabytes, before the import starts.
    sheetData.clear();

    KnownGrids grids;
    const ExchangeResult result = SpreadsheetGoods::Import(path, grids.SGBase);

    QVERIFY2(result.ok, qPrintable(result.message));
    using namespace GoodsSchema;
    // The first, a middle and the last item. Barcode and name both contain the number, so a shift
    // by one row would be noticed.
    for (int item : {1, 2999, 6000}) {
        QCOMPARE(grids.SGBase.Cells(GridColumn::Barcode, item),
                 QString::number(4600000000000LL + item));
        QCOMPARE(grids.SGBase.Cells(GridColumn::Name, item), u"Товар %1"_s.arg(item));
    }
}

// The tests need no display, so a QCoreApplication is enough. The moc output has to be included
// below, because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestSpreadsheetGoods)
#include "tst_spreadsheetgoods.moc"
