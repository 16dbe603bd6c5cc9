// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownGrids.h"
#include "TestFiles.h"
#include "exchange/sheets/XlsCellText.h"
#include "exchange/sheets/XlsReaderProtocol.h"
#include "exchange/sheets/SheetGoodsImport.h"
#include "exchange/sheets/XlsTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives the path of a test workbook by its file name. The rows that need the folder itself call
// ExchangeData directly.
QString workbook(const QString& name)
{
    return ExchangeData(u"workbooks/"_s + name);
}

// The expected row of an item past the sheet's last used row, in the order name, font, barcode,
// price, department. Its department is "0", while a blank row inside the sheet leaves the
// department empty. That difference lets the tests tell an item that was reset from one that was
// read as blank cells.
QList<QString> resetRow()
{
    return {QString(), u"Узкий"_s, QString(), u"0.00"_s, u"0"_s};
}

} // namespace

// The workbooks come from tests/data/exchange/make_workbooks.py.
class TestXlsTool final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void goodsWorkbookFillsRows_data();
    void goodsWorkbookFillsRows();
    void goodsWorkbookResetsTheRest();
    void goodsWorkbookReportsWhatItReplaced();
    void formulaResults_data();
    void formulaResults();
    void headingsOnlyResetsEveryItem();
    void sheetRowsBeyondTheDimensionsAreRead();
    void sheetRowsAfter6001AreIgnored();
    void unreadableWorkbookLeavesGridUnchanged_data();
    void unreadableWorkbookLeavesGridUnchanged();
    void crashedReaderLeavesGridUnchanged_data();
    void crashedReaderLeavesGridUnchanged();
    void workbookBeyondTheReadersMemory();
    void firstWorksheetAfterChartAndMacroSheets();
    void wholeWorkbookIsRead_data();
    void wholeWorkbookIsRead();
    void missingReaderProgramLeavesGridUnchanged();
    void readerIsFoundBesideTheProgramOrInTheHelperFolder_data();
    void readerIsFoundBesideTheProgramOrInTheHelperFolder();
    void readerReplyDecodesOnlyWhole();
    void numberText_data();
    void numberText();
    void normalizePrice_data();
    void normalizePrice();

private:
    // The grid with goods.xls loaded into it, filled once in initTestCase and then shared. The
    // tests that use it compare against it and must leave it unchanged, since later tests and data
    // rows read the same cells. Tests that load a book themselves make their own KnownGrids.
    std::unique_ptr<KnownGrids> m_imported;
    // Holds the workbook copy that wholeWorkbookIsRead_data makes. It is a member because the data
    // function returns before its rows are run: a folder local to that function would be deleted,
    // with the copy in it, before the reader opened the book.
    QTemporaryDir m_folder;
};

// Loads goods.xls once for the tests that share m_imported. A failed check here makes Qt Test skip
// the test functions, so they don't run against a half-filled grid.
void TestXlsTool::initTestCase()
{
    m_imported = std::make_unique<KnownGrids>();
    // Known values go in before the load, so that a cell the import should have reset but left
    // alone shows up as a difference in goodsWorkbookResetsTheRest.
    m_imported->FillKnown();
    // Set after FillKnown, so that the text found later in the headings row is this one. The
    // import has to leave it in place.
    m_imported->SGBase.SetCells(1, 0, u"Наименование"_s);
    const ExchangeResult result =
        XlsTool::LoadGoodsFromXls(workbook(u"goods.xls"_s), m_imported->SGBase, XlsReader());
    QVERIFY2(result.ok, qPrintable(result.message));
    // A successful load leaves the message empty even though this book has values that were
    // replaced. Those are listed in result.changes, which goodsWorkbookReportsWhatItReplaced
    // checks.
    QCOMPARE(result.message, QString());
}

// The sheet's first row holds headings, so item n comes from sheet row n + 1: item 5 is sheet row
// 6. Numbers arrive as the text that NumberText gives them, and prices then pass the rules that
// normalizePrice_data lists.
void TestXlsTool::goodsWorkbookFillsRows_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QList<QString>>("row"); // name, font, barcode, price, department

    QTest::newRow("13-digit barcode as a number, '25,5' as text")
        << 1
        << QList<QString>{u"Хлеб «Бородинский»"_s, u"Узкий"_s, u"4600000000017"_s, u"25.5"_s,
                          u"1"_s};
    // The price 15 gets two decimals because it is whole. Barcode and department stay plain digits
    // whether the cell stored an integer or a double.
    QTest::newRow("whole numbers stored as integers and as doubles")
        << 2 << QList<QString>{u"Молоко 3,2% 1л"_s, u"Узкий"_s, u"46000001"_s, u"15.00"_s, u"2"_s};
    QTest::newRow("barcode as text, price 25.5 as a number")
        << 3 << QList<QString>{u"Сыр Russian"_s, u"Узкий"_s, u"2900000000012"_s, u"25.5"_s, u"3"_s};
    QTest::newRow("empty price cell")
        << 4 << QList<QString>{u"Без цены"_s, u"Узкий"_s, QString(), u"0.00"_s, u"4"_s};
    // A date is shown as its text in the name and the barcode. The price column takes numbers
    // alone, so the same text becomes 0.00 there.
    QTest::newRow("date cells") << 5
                                << QList<QString>{u"15.03.2024"_s, u"Узкий"_s, u"15.03.2024"_s,
                                                  u"0.00"_s, u"5"_s};
    // The price falls back to 0.00 but the department stays empty, unlike the "0" of resetRow:
    // this row lies inside the used part of the sheet.
    QTest::newRow("blank cells") << 6
                                 << QList<QString>{QString(), u"Узкий"_s, QString(), u"0.00"_s,
                                                   QString()};
    QTest::newRow("blanks kept, a price with three decimals")
        << 7
        << QList<QString>{u"  пробелы по краям  "_s, u"Узкий"_s, QString(), u"12.345"_s, u"6"_s};
    QTest::newRow("'1,234.56' is no price")
        << 8 << QList<QString>{u"Тысяча"_s, u"Узкий"_s, QString(), u"0.00"_s, u"7"_s};
    QTest::newRow("15 significant digits, a negative number")
        << 9 << QList<QString>{u"Дробь"_s, u"Узкий"_s, QString(), u"0.3"_s, u"-8"_s};
    // The barcode keeps its exponent form in the grid although it is no usable barcode. The import
    // doesn't clear it but reports it in result.changes.
    QTest::newRow("exponent of a large number, department as text")
        << 10
        << QList<QString>{u"Последний"_s, u"Узкий"_s, u"1E+20"_s, u"1234567.891"_s, u"Отдел 9"_s};
}

// Row covers the columns from name to department. The item number in column 0 is compared apart
// and has to match the grid row after the load.
void TestXlsTool::goodsWorkbookFillsRows()
{
    QFETCH(int, item);
    QFETCH(QList<QString>, row);
    QCOMPARE(Row(m_imported->SGBase, item), row);
    QCOMPARE(m_imported->SGBase.Cells(0, item), QString::number(item));
}

// Sheet row 11 is item 10, so the reset starts at item 11 and runs to 6000, the last item. Because
// initTestCase filled the grid beforehand, a value left over from before the load fails the
// comparison.
void TestXlsTool::goodsWorkbookResetsTheRest()
{
    // The sheet's last used row is 11: the second sheet and the headings are not read.
    for (int item = 11; item <= 6000; ++item)
        QCOMPARE(Row(m_imported->SGBase, item), resetRow());
    QCOMPARE(m_imported->SGBase.Cells(1, 0), u"Наименование"_s);
}

// The whole list is compared, so the order counts too: by item, and within an item price, then
// barcode, then department. Empty cells cause no entry, as with the missing price of item 4. The
// two department texts differ on purpose: "-8" is a number outside 0 to 255 that the write will
// refuse, while "Отдел 9" is no number and goes out as 0.
void TestXlsTool::goodsWorkbookReportsWhatItReplaced()
{
    KnownGrids grids;
    const ExchangeResult result =
        XlsTool::LoadGoodsFromXls(workbook(u"goods.xls"_s), grids.SGBase, XlsReader());
    QCOMPARE(
        result.changes,
        (QList<QString>{
            u"товар 5 (строка 6): цена «15.03.2024» не число, записана 0.00"_s,
            u"товар 5 (строка 6): штрих-код «15.03.2024» не число, в ККТ не запишется"_s,
            u"товар 8 (строка 9): цена «1,234.56» не число, записана 0.00"_s,
            u"товар 9 (строка 10): отдел «-8» не число от 0 до 255, запись в ККТ его не примет"_s,
            u"товар 10 (строка 11): штрих-код «1E+20» не число, в ККТ не запишется"_s,
            u"товар 10 (строка 11): отдел «Отдел 9» не число от 0 до 255, в ККТ уйдёт 0"_s}));
}

void TestXlsTool::formulaResults_data()
{
    // Saved by LibreOffice Calc: the results it stored for each formula.
    QTest::addColumn<int>("item");
    QTest::addColumn<QList<QString>>("row"); // name, font, barcode, price, department
    QTest::newRow("number results: barcode, department, whole price")
        << 1 << QList<QString>{u"Хлеб"_s, u"Узкий"_s, u"4600000000017"_s, u"120.00"_s, u"2"_s};
    QTest::newRow("text result, rounded price")
        << 2 << QList<QString>{u"Молоко"_s, u"Узкий"_s, u"4600000000024"_s, u"287.5"_s, u"3"_s};
    QTest::newRow("boolean results as plain booleans")
        << 3 << QList<QString>{u"Истина"_s, u"Узкий"_s, QString(), u"0.00"_s, u"1"_s};
    // The error reaches the department as its text, while the price, which has to be a number,
    // becomes 0.00.
    QTest::newRow("error results") << 4
                                   << QList<QString>{u"Ошибка"_s, u"Узкий"_s, QString(),
                                                     u"0.00"_s, u"#DIV/0!"_s};
    QTest::newRow("empty text result, fractional price")
        << 5 << QList<QString>{u"Пустой текст"_s, u"Узкий"_s, QString(), u"12.5"_s, QString()};
    QTest::newRow("plain booleans")
        << 6 << QList<QString>{u"Логическое значение"_s, u"Узкий"_s, QString(), u"0.00"_s, u"1"_s};
    // Item 7 shows the "0" department of a reset row. Item 5, whose department is an empty result
    // inside the sheet, keeps it empty.
    QTest::newRow("after the last row") << 7 << resetRow();
}

// Loads the book afresh into its own grid for each data row, so the rows don't depend on one
// another or on m_imported.
void TestXlsTool::formulaResults()
{
    QFETCH(int, item);
    QFETCH(QList<QString>, row);
    KnownGrids grids;
    const ExchangeResult result =
        XlsTool::LoadGoodsFromXls(workbook(u"formulas.xls"_s), grids.SGBase, XlsReader());
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(Row(grids.SGBase, item), row);
}

// A sheet with no goods is a successful load, not an error, and it still replaces the old goods.
// FillKnown makes sure there is something to replace in the items checked.
void TestXlsTool::headingsOnlyResetsEveryItem()
{
    KnownGrids grids;
    grids.FillKnown();
    QVERIFY(
        XlsTool::LoadGoodsFromXls(workbook(u"headings-only.xls"_s), grids.SGBase, XlsReader()).ok);
    for (int item = 1; item <= 6000; ++item)
        QCOMPARE(Row(grids.SGBase, item), resetRow());
}

void TestXlsTool::sheetRowsBeyondTheDimensionsAreRead()
{
    // The book's dimensions record claims 3 rows; it has 12.
    KnownGrids grids;
    QVERIFY(
        XlsTool::LoadGoodsFromXls(workbook(u"short-dimensions.xls"_s), grids.SGBase, XlsReader())
            .ok);
    // Item 11 stands on sheet row 12, the last one. A reader that trusted the record's 3 rows
    // would stop after item 2.
    QCOMPARE(Row(grids.SGBase, 11), (QList<QString>{u"Товар 11"_s, u"Узкий"_s,
                                                    u"4600000000011"_s, u"11.25"_s, u"3"_s}));
    QCOMPARE(Row(grids.SGBase, 12), resetRow());
}

// With one row of headings, sheet row 6001 fills item 6000, the last in the grid. Row 6002 would
// need an item 6001, so it is dropped and the load still succeeds.
void TestXlsTool::sheetRowsAfter6001AreIgnored()
{
    // Sheet rows 2, 6001 and 6002 hold goods; 6002 has no goods row.
    KnownGrids grids;
    QVERIFY(
        XlsTool::LoadGoodsFromXls(workbook(u"beyond-last-item.xls"_s), grids.SGBase, XlsReader())
            .ok);
    QCOMPARE(Row(grids.SGBase, 1),
             (QList<QString>{u"Первый"_s, u"Узкий"_s, QString(), u"1.00"_s, QString()}));
    QCOMPARE(Row(grids.SGBase, 6000),
             (QList<QString>{u"Шеститысячный"_s, u"Узкий"_s, QString(), u"6000.00"_s, QString()}));
    // Rows between them are read as empty cells.
    QCOMPARE(Row(grids.SGBase, 2),
             (QList<QString>{QString(), u"Узкий"_s, QString(), u"0.00"_s, QString()}));
}

// The reason is searched for inside the message, so it may be a part of it. The path is checked
// separately, as the message's first line.
void TestXlsTool::unreadableWorkbookLeavesGridUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << workbook(u"нет такой книги.xls"_s)
                                  << u"файл не найден или недоступен для чтения"_s;
    QTest::newRow("a folder") << ExchangeData(u"workbooks"_s)
                              << u"файл не найден или недоступен для чтения"_s;
    QTest::newRow("text file named .xls")
        << workbook(u"not-a-workbook.xls"_s) << u"книга повреждена"_s;
    QTest::newRow("truncated workbook") << workbook(u"truncated.xls"_s) << u"книга повреждена"_s;
    // The leading colon and line break tie the reason to the end of the message's first line, so
    // nothing may stand between the two.
    QTest::newRow("saved with a password")
        << workbook(u"password.xls"_s) << u":\r\nкнига защищена паролем"_s;
}

void TestXlsTool::unreadableWorkbookLeavesGridUnchanged()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    KnownGrids grids;
    grids.FillKnown();
    // Taken after FillKnown, so the grid holds values that a partial import would overwrite or
    // reset. The same pattern serves the other tests of failed loads.
    const QList<QString> before = Snapshot(grids.SGBase);

    const ExchangeResult result = XlsTool::LoadGoodsFromXls(path, grids.SGBase, XlsReader());

    QVERIFY(!result.ok);
    QVERIFY2(result.message.startsWith(u"Не удалось загрузить книгу Excel \"%1\":\r\n"_s.arg(
                 QDir::toNativeSeparators(path))),
             qPrintable(result.message));
    QVERIFY2(result.message.contains(reason), qPrintable(result.message));
    QCOMPARE(Snapshot(grids.SGBase), before);
}

void TestXlsTool::crashedReaderLeavesGridUnchanged_data()
{
    QTest::addColumn<QByteArray>("signal"); // empty: abort()
    QTest::addColumn<QString>("reason");
    // With no signal named, the program aborts. Signal 6 has no explanation of its own here, so
    // the message gives the number.
    QTest::newRow("aborted") << QByteArray() << u"программа чтения книг завершилась сбоем (сигнал 6)"_s;
#ifdef Q_OS_UNIX
    // The system sends SIGBUS when a program touches a page of a mapped file that now lies past
    // the file's end. The message can therefore speak of the workbook having changed instead of
    // giving a signal number.
    QTest::newRow("the mapped file shortened")
        << QByteArray::number(SIGBUS) << u"файл книги изменился или стал короче, пока его читали"_s;
    // Sent by the system when a process uses up its processor time limit. The number comes from
    // the system's header because signal numbers differ between systems.
    QTest::newRow("out of processor time")
        << QByteArray::number(SIGXCPU)
        << u"программа чтения книг не уложилась в отведённое ей время процессора"_s;
#endif
}

void TestXlsTool::crashedReaderLeavesGridUnchanged()
{
    QFETCH(QByteArray, signal);
    QFETCH(QString, reason);
    KnownGrids grids;
    grids.FillKnown();
    const QList<QString> before = Snapshot(grids.SGBase);
    // The crashing program takes the signal from its environment, which it inherits from this
    // process, so the variable has to be set before the load starts it.
    if (!signal.isEmpty())
        qputenv("KKT_CRASH_SIGNAL", signal);

    // The workbook is one that loads with the real reader, so the failure can come only from the
    // program used in its place.
    const ExchangeResult result = XlsTool::LoadGoodsFromXls(
        workbook(u"goods.xls"_s), grids.SGBase, QStringLiteral(KKT_CRASHING_READER));
    // Unset before the first check: a failed QVERIFY or QCOMPARE returns from the function at
    // once, and the variable would otherwise stay set for the next row, where "aborted" needs it
    // absent.
    qunsetenv("KKT_CRASH_SIGNAL");

    QVERIFY(!result.ok);
    QCOMPARE(result.message, u"Не удалось загрузить книгу Excel \"%1\":\r\n%2"_s.arg(
                                 QDir::toNativeSeparators(workbook(u"goods.xls"_s)), reason));
    QCOMPARE(Snapshot(grids.SGBase), before);
}

void TestXlsTool::firstWorksheetAfterChartAndMacroSheets()
{
    KnownGrids grids;
    grids.FillKnown();
    // The same start as in initTestCase, known values and this heading, because the two snapshots
    // are compared at the end. Cells that the import leaves alone have to match as well.
    grids.SGBase.SetCells(1, 0, u"Наименование"_s);
    const ExchangeResult result =
        XlsTool::LoadGoodsFromXls(workbook(u"chart-first.xls"_s), grids.SGBase, XlsReader());
    QVERIFY2(result.ok, qPrintable(result.message));
    // The same goods as from the book without those sheets.
    QCOMPARE(Snapshot(grids.SGBase), Snapshot(m_imported->SGBase));
}

void TestXlsTool::workbookBeyondTheReadersMemory()
{
    // A sparse file: 600 MB long, nothing on the disk.
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"большая.xls"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 600 shifted left by 20 bits is 600 × 1,048,576 = 629,145,600 bytes, well above the 256 MB
    // (268,435,456 bytes) named in the message.
    QVERIFY(file.resize(qint64(600) << 20));
    file.close();
    KnownGrids grids;
    grids.FillKnown();
    const QList<QString> before = Snapshot(grids.SGBase);

    const ExchangeResult result = XlsTool::LoadGoodsFromXls(path, grids.SGBase, XlsReader());

    QVERIFY(!result.ok);
    // The file has no workbook contents either, so comparing the exact message shows that the size
    // is what gets reported, not damage.
    QCOMPARE(result.message, u"Не удалось загрузить книгу Excel \"%1\":\r\nкнига больше 256 МБ — "
                             u"больше, чем может прочитать программа чтения книг"_s.arg(
                                 QDir::toNativeSeparators(path)));
    QCOMPARE(Snapshot(grids.SGBase), before);
}

void TestXlsTool::wholeWorkbookIsRead_data()
{
    QTest::addColumn<QString>("path");
    // A directory entry whose name claims more than its field holds, and a
    // book with thirteen bytes changed in a cell, the strings and the directory.
    QTest::newRow("directory name longer than its field") << workbook(u"damaged-directory.xls"_s);
    QTest::newRow("bytes changed in cells and strings") << workbook(u"breaks-freexl.xls"_s);
    // The reader program gets the workbook's name as the system passes it.
    QVERIFY(m_folder.isValid());
    const QString named = m_folder.filePath(u"Товары на март «опт».xls"_s);
    // QFile::copy refuses to overwrite, so a copy already in m_folder counts as success. Without
    // the first test a second run of this function on the same object would fail here.
    QVERIFY(QFile::exists(named) || QFile::copy(workbook(u"goods.xls"_s), named));
    QTest::newRow("folder and name with Cyrillic letters, spaces and quotes") << named;
}

// The books in these rows all start with the first item of goods.xls, so one expected row serves
// them. Item 1 alone is compared: the point is that damage or an unusual name doesn't stop the
// load.
void TestXlsTool::wholeWorkbookIsRead()
{
    QFETCH(QString, path);
    KnownGrids grids;
    const ExchangeResult result = XlsTool::LoadGoodsFromXls(path, grids.SGBase, XlsReader());
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(Row(grids.SGBase, 1),
             (QList<QString>{u"Хлеб «Бородинский»"_s, u"Узкий"_s, u"4600000000017"_s, u"25.5"_s,
                             u"1"_s}));
}

void TestXlsTool::missingReaderProgramLeavesGridUnchanged()
{
    KnownGrids grids;
    grids.FillKnown();
    const QList<QString> before = Snapshot(grids.SGBase);
    // ReaderProgramIn builds the program's path in a folder that holds workbooks and no reader, so
    // starting it fails. The same path must then appear in the message.
    const QString program = XlsTool::ReaderProgramIn(ExchangeData(u"workbooks"_s));

    const ExchangeResult result =
        XlsTool::LoadGoodsFromXls(workbook(u"goods.xls"_s), grids.SGBase, program);

    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(u"не удалось запустить программу чтения книг \"%1\""_s.arg(
                 QDir::toNativeSeparators(program))),
             qPrintable(result.message));
    // The system's reason in Russian, not the C library's English.
    QVERIFY2(result.message.contains(u"Нет такого файла или каталога"_s), qPrintable(result.message));
    QCOMPARE(Snapshot(grids.SGBase), before);
}

// An installed tree keeps the program in bin and the reader in the helper folder;
// a build keeps both in one folder.
void TestXlsTool::readerIsFoundBesideTheProgramOrInTheHelperFolder_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("inHelperFolder");
    QTest::addColumn<bool>("expectBeside");

    QTest::newRow("build tree") << true << false << true;
    QTest::newRow("installed") << false << true << false;
    QTest::newRow("both: the one beside wins") << true << true << true;
    // With no reader in either place a path is still returned, so the load that follows can name
    // the missing program in its message.
    QTest::newRow("none: the installed place is named") << false << false << false;
}

void TestXlsTool::readerIsFoundBesideTheProgramOrInTheHelperFolder()
{
    QFETCH(bool, beside);
    QFETCH(bool, inHelperFolder);
    QFETCH(bool, expectBeside);
    const QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString programDir = prefix.filePath(u"bin"_s);
    // The helper folder is given relative to the program's folder. cleanPath resolves any ".." in
    // the text alone, which matters here because neither folder exists yet, and it makes the paths
    // comparable as strings later.
    const QString helperDir =
        QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(KKT_HELPERDIR_FROM_BINDIR)));
    // Checked before mkpath: a relative path that led out of the temporary folder would create
    // directories elsewhere, which the folder's clean-up would not remove.
    QVERIFY(helperDir.startsWith(prefix.path() + u'/'));
    QVERIFY(QDir().mkpath(programDir) && QDir().mkpath(helperDir));
    const QString besideProgram = XlsTool::ReaderProgramIn(programDir);
    const QString installed = XlsTool::ReaderProgramIn(helperDir);
    // Opening for writing creates the file, and for an unwanted one the short circuit skips the
    // open. Both folders exist in all rows, so the rows differ only in which reader files are
    // there.
    for (const auto& [wanted, path] : {std::pair{beside, besideProgram}, {inHelperFolder, installed}}) {
        QFile reader(path);
        QVERIFY(!wanted || reader.open(QIODevice::WriteOnly));
    }

    QCOMPARE(XlsTool::ReaderProgramFor(programDir), expectBeside ? besideProgram : installed);
}

void TestXlsTool::readerReplyDecodesOnlyWhole()
{
    // One full goods row and one empty row, so both kinds go through the encoding. The fields
    // stand in the order barcode, name, department, price, unlike the grid rows above. The price
    // keeps its comma: the reply carries the cell's text, and the import normalizes it later.
    const XlsReaderReply reply{
        true, QString(), {{u"4600000000017"_s, u"Хлеб"_s, u"1"_s, u"25,5"_s}, {}}};
    const QByteArray bytes = XlsReaderProtocol::Encode(reply);
    QCOMPARE(XlsReaderProtocol::Decode(bytes), std::optional<XlsReaderReply>(reply));
    // A reader that broke off part way gives no reply at all.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        QCOMPARE(XlsReaderProtocol::Decode(bytes.first(size)), std::nullopt);
    // A surplus byte is refused as well, so a reply must end exactly where its contents do.
    QCOMPARE(XlsReaderProtocol::Decode(bytes + '\0'), std::nullopt);
}

void TestXlsTool::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("13-digit whole") << 4600000000017.0 << u"4600000000017"_s;
    QTest::newRow("15-digit whole") << 123456789012345.0 << u"123456789012345"_s;
    // The double sum is 0.30000000000000004. Rounded to 15 significant digits it is 0.3, with the
    // trailing zeros dropped.
    QTest::newRow("rounded to 15 digits") << 0.1 + 0.2 << u"0.3"_s;
    QTest::newRow("decimal") << 25.5 << u"25.5"_s;
    QTest::newRow("negative") << -8.0 << u"-8"_s;
    QTest::newRow("large") << 1e20 << u"1E+20"_s;
    // A whole number of 16 digits no longer fits in 15, so it changes to the exponent form and is
    // rounded: the final 56 becomes 6. The 15-digit number above still shows in full.
    QTest::newRow("16 digits") << 1234567890123456.0 << u"1.23456789012346E+15"_s;
    QTest::newRow("small") << 0.00001 << u"1E-05"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
}

void TestXlsTool::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(XlsCellText::NumberText(value), text);
}

// A whole number gets ".00", a decimal comma becomes a point and existing decimals stay as they
// are. Text that isn't accepted as a number gives "0.00", the same as an empty cell.
void TestXlsTool::normalizePrice_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("price");
    QTest::newRow("whole") << u"15"_s << u"15.00"_s;
    QTest::newRow("comma") << u"12,5"_s << u"12.5"_s;
    QTest::newRow("three decimals") << u"12.345"_s << u"12.345"_s;
    QTest::newRow("empty") << QString() << u"0.00"_s;
    QTest::newRow("word") << u"цена"_s << u"0.00"_s;
    // The comma counts as a decimal separator, not as a separator of thousands, so this text has
    // two of them and is refused.
    QTest::newRow("thousands separator") << u"1,234.56"_s << u"0.00"_s;
    QTest::newRow("two commas") << u"1,2,3"_s << u"0.00"_s;
    QTest::newRow("negative whole") << u"-5"_s << u"-5.00"_s;
    // 2147483648 is 2^31, one more than a signed 32-bit number holds. The next row shows that the
    // largest one is still accepted.
    QTest::newRow("whole beyond 32 bits") << u"2147483648"_s << u"0.00"_s;
    QTest::newRow("largest 32-bit whole") << u"2147483647"_s << u"2147483647.00"_s;
    QTest::newRow("blank around") << u" 15"_s << u"0.00"_s;
    // This is the text NumberText gives a number as large as 1e20, so such a price cell ends up as
    // 0.00.
    QTest::newRow("exponent") << u"1E+20"_s << u"0.00"_s;
    // The comma is replaced but no zero is put before the point.
    QTest::newRow("leading point") << u",5"_s << u".5"_s;
}

void TestXlsTool::normalizePrice()
{
    QFETCH(QString, cell);
    QFETCH(QString, price);
    QCOMPARE(SheetGoodsImport::NormalizePrice(cell), price);
}

QTEST_GUILESS_MAIN(TestXlsTool)
#include "tst_xlstool.moc"
