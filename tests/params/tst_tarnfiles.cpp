// SPDX-License-Identifier: GPL-3.0-or-later
// The goods tab's file buttons: the goods base file, the 1C exchange file and the
// Excel import, driven through the frame with scripted file dialogs.
#include "TarnFrameFixture.h"
#include "exchange/common/GoodsGrid.h"
#include "exchange/sheets/XlsTool.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The scripted prompter records the filter of a file dialog as its text. Comparing these strings
// therefore shows which dialog was opened, not just that one was.
const QString kSaveGoods = u"Файлы БД (*.dbtarn)"_s;
const QString kOpenGoods = u"Байлы БД (*.dbtarn)"_s;
const QString kOneC = u"Файлы обмена с 1С (*.1cdb)"_s;
const QString kWorkbooks = u"Файлы обмена с 1С (*.xls *.xlsx *.ods *.csv)"_s;

// Lists the cells row by row without the heading row and the label column. With five data columns,
// the cell at a column and row has the index (row - 1) * 5 + column - 1, which the 1C test relies
// on.
QStringList GoodsCells(const StringGridModel& goods)
{
    QStringList all;
    for (int row = 1; row < goods.RowCount(); ++row)
        for (int column = 1; column < goods.ColCount(); ++column)
            all.append(goods.Cells(column, row));
    return all;
}

// Fills the first two rows, one in the middle and the last of the 6000, so a file that loses its
// end is noticed. Odd rows get the wide font and even ones the narrow. Row 777 becomes "Товар
// «777»", wide, 4600000000777, "777.50", department 77.
void FillSomeGoods(StringGridModel& goods)
{
    for (int row : {1, 2, 777, 6000}) {
        goods.SetCells(1, row, u"Товар «%1»"_s.arg(row));
        goods.SetCells(2, row, row % 2 ? u"Широкий"_s : u"Узкий"_s);
        // The LL suffix makes the sum 64 bits wide; a 13-digit number does not fit in 32.
        goods.SetCells(3, row, QString::number(4600000000000LL + row));
        goods.SetCells(4, row, u"%1.50"_s.arg(row));
        goods.SetCells(5, row, QString::number(row % 100));
    }
}

} // namespace

// Each test builds its own frame and queues file names before pressing a control, since the dialog
// is answered from that queue while the click or trigger is still running. The recorded prompts
// and the grid are compared afterwards.
class TestTarnFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void goodsBaseFileRoundTrip();
    void cancelledDialogsChangeNothing_data();
    void cancelledDialogsChangeNothing();
    void oneCExportThenImport();
    void rejectedOneCFileLeavesTheGrid();
    void unreadableFileIsReported();
    void excelImport();
    void spreadsheetExportThenImport_data();
    void spreadsheetExportThenImport();

private:
    // A fresh folder for each test function.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestTarnFiles::init()
{
    // Replacing the pointer deletes the folder of the previous run together with its files. Since
    // init() also runs for each data row, a row finds the folder empty.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestTarnFiles::goodsBaseFileRoundTrip()
{
    TarnFrameFixture fixture;
    StringGridModel& goods = fixture.Frame().GoodsModel();
    FillSomeGoods(goods);
    // A cell still being edited is saved with what it shows.
    QTableView& grid = fixture.Grid(u"SGBase"_s);
    // Column 3 of row 5 is a barcode cell that FillSomeGoods() leaves alone, so the number found
    // there later can have come from the editor alone.
    fixture.ClickCell(grid, 3, 5);
    auto* editor = qobject_cast<QLineEdit*>(fixture.OpenEditor(grid));
    QVERIFY(editor);
    // The text is set in the open editor and is not committed here. The save has to bring it into
    // the model before writing.
    editor->setText(u"4601234567890"_s);
    const QString fileName = m_folder->filePath(u"goods.dbtarn"_s);
    fixture.Prompter().fileNames.enqueue(fileName);

    fixture.Find<QPushButton>(u"Button1"_s).click();
    // The file dialog is the single prompt: this save reports no success, unlike the exports
    // below.
    QCOMPARE(fixture.Prompter().texts(), QStringList{kSaveGoods});
    QCOMPARE(fixture.Prompter().shown.first().kind, ScriptedPrompter::Kind::SaveFile);
    QVERIFY(QFileInfo::exists(fileName));
    // A null override cursor means that a busy cursor set during the work has been taken back. A
    // missed restore would leave it on the whole application.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(goods.Cells(3, 5), u"4601234567890"_s);
    // Taken after the save so that the barcode committed by it is included. A snapshot from before
    // the click would differ from the loaded grid in row 5.
    const QStringList saved = GoodsCells(goods);

    // Spoils names in filled and unfilled rows, so a load that did nothing, or skipped the empty
    // items, could not pass the last comparison.
    for (int row = 1; row <= 10; ++row)
        goods.SetCells(1, row, u"другое"_s);
    // Drops the prompts of the save, so the next comparison sees the load alone.
    fixture.Prompter().clear();
    fixture.Prompter().fileNames.enqueue(fileName);
    fixture.Find<QPushButton>(u"Button2"_s).click();
    QCOMPARE(fixture.Prompter().texts(), QStringList{kOpenGoods});
    QCOMPARE(fixture.Prompter().shown.first().kind, ScriptedPrompter::Kind::OpenFile);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(GoodsCells(goods), saved);
}

// The table covers the two push buttons and the menu actions that ask for a file. The filter
// column proves that a control opened its own dialog before the cancel.
void TestTarnFiles::cancelledDialogsChangeNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("filter");
    QTest::newRow("save") << u"Button1"_s << kSaveGoods;
    QTest::newRow("load") << u"Button2"_s << kOpenGoods;
    QTest::newRow("1C import") << u"N11"_s << kOneC;
    QTest::newRow("1C export") << u"N12"_s << kOneC;
    QTest::newRow("Excel import") << u"N1xls1"_s << kWorkbooks;
    QTest::newRow("Excel export") << u"exportXlsxAction"_s << u"Книги Excel (*.xlsx)"_s;
    QTest::newRow("CSV export") << u"exportCsvAction"_s << u"Файлы CSV (*.csv)"_s;
}

// No file name is queued, and the prompter then acts as a user who cancels the dialog.
void TestTarnFiles::cancelledDialogsChangeNothing()
{
    QFETCH(QString, control);
    QFETCH(QString, filter);
    TarnFrameFixture fixture;
    StringGridModel& goods = fixture.Frame().GoodsModel();
    FillSomeGoods(goods);
    const QStringList before = GoodsCells(goods);
    // The table mixes buttons and actions. A name that finds no button gives null here and is then
    // looked up as an action.
    if (auto* button = fixture.Frame().findChild<QPushButton*>(control))
        button->click();
    else
        fixture.Find<QAction>(control).trigger();
    // Just the dialog may be recorded, so an error or success message after a cancel fails the
    // test.
    QCOMPARE(fixture.Prompter().texts(), QStringList{filter});
    QCOMPARE(GoodsCells(goods), before);
    // Hidden entries are counted too, so a temporary file left behind would also show.
    QVERIFY(QDir(m_folder->path()).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden));
}

void TestTarnFiles::oneCExportThenImport()
{
    TarnFrameFixture fixture;
    StringGridModel& goods = fixture.Frame().GoodsModel();
    FillSomeGoods(goods);
    const QStringList exported = GoodsCells(goods);
    const QString fileName = m_folder->filePath(u"goods.1cdb"_s);
    fixture.Prompter().fileNames.enqueue(fileName);
    fixture.Find<QAction>(u"N12"_s).trigger();
    QCOMPARE(fixture.Prompter().texts(), (QStringList{kOneC, u"Файл успешно сохранен!"_s}));
    QCOMPARE(fixture.Prompter().shown.last().kind, ScriptedPrompter::Kind::Information);
    QVERIFY(!QGuiApplication::overrideCursor());

    // The grid is changed after the export so that the import has something to restore.
    goods.SetCells(1, 777, u"другое"_s);
    fixture.Prompter().clear();
    fixture.Prompter().fileNames.enqueue(fileName);
    fixture.Find<QAction>(u"N11"_s).trigger();
    // The count takes in all 6000 rows, although only four of them were filled.
    QCOMPARE(fixture.Prompter().texts(), (QStringList{kOneC, u"Загружено 6000 позиций!"_s}));
    QVERIFY(!QGuiApplication::overrideCursor());
    // The filled rows alone are compared because an empty price comes back changed. For column 4
    // of row 777 the index is 776 * 5 + 3 = 3883.
    for (int row : {1, 2, 777, 6000})
        for (int column = 1; column <= 5; ++column)
            QCOMPARE(goods.Cells(column, row), exported.at((row - 1) * 5 + column - 1));
    QCOMPARE(goods.Cells(4, 3), u"0.0"_s); // an empty price travels as 0.0
}

void TestTarnFiles::rejectedOneCFileLeavesTheGrid()
{
    TarnFrameFixture fixture;
    StringGridModel& goods = fixture.Frame().GoodsModel();
    FillSomeGoods(goods);
    const QStringList before = GoodsCells(goods);
    const QString fileName = m_folder->filePath(u"bad.1cdb"_s);
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The string is split after \x02 on purpose. A hex escape swallows all hex digits that follow,
    // so the 1 of the next part would otherwise become part of it.
    file.write("\x01\r\n\x02"
               "1\tname\tnarrow\t\t1.00\t1\x03\r\n\x04\r\n");
    // Closing flushes the buffered bytes to disk, so the import reads the complete file.
    file.close();
    fixture.Prompter().fileNames.enqueue(fileName);

    fixture.Find<QAction>(u"N11"_s).trigger();
    QCOMPARE(fixture.Prompter().texts(),
             (QStringList{kOneC, u"Структура файла не соответствует стандарту!"_s}));
    QCOMPARE(fixture.Prompter().shown.last().kind, ScriptedPrompter::Kind::Error);
    // A rejected file must not leave a partly loaded grid, so all cells are compared and not just
    // the first row.
    QCOMPARE(GoodsCells(goods), before);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestTarnFiles::unreadableFileIsReported()
{
    TarnFrameFixture fixture;
    StringGridModel& goods = fixture.Frame().GoodsModel();
    FillSomeGoods(goods);
    const QStringList before = GoodsCells(goods);
    // A folder stands where the file should be: it can be neither written nor read.
    const QString folder = m_folder->filePath(u"folder.dbtarn"_s);
    QVERIFY(QDir().mkpath(folder));
    // The name is queued twice, once for the save dialog and once for the load dialog.
    fixture.Prompter().fileNames.enqueue(folder);
    fixture.Prompter().fileNames.enqueue(folder);

    fixture.Find<QPushButton>(u"Button1"_s).click();
    fixture.Find<QPushButton>(u"Button2"_s).click();
    const QList<ScriptedPrompter::Shown>& shown = fixture.Prompter().shown;
    // Four prompts in order: save dialog, error, load dialog, error. The errors are therefore at 1
    // and 3, and their wording is left open.
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(1).kind, ScriptedPrompter::Kind::Error);
    QCOMPARE(shown.at(3).kind, ScriptedPrompter::Kind::Error);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(GoodsCells(goods), before);
}

void TestTarnFiles::excelImport()
{
    TarnFrameFixture fixture;
    // The reader is a separate program. Its path is built from the build's binary folder and has
    // to be set before the import is triggered.
    fixture.Frame().SetXlsReaderProgram(XlsTool::ReaderProgramIn(QStringLiteral(KKT_BIN_DIR)));
    StringGridModel& goods = fixture.Frame().GoodsModel();
    FillSomeGoods(goods);
    fixture.Prompter().fileNames.enqueue(QStringLiteral(KKT_TEST_DATA_DIR) +
                                         u"/exchange/workbooks/goods.xls"_s);

    // The six findings arrive as one warning, joined by line breaks. An item's number is one less
    // than its sheet row, as row 1 of the sheet is not an item: item 5 is in row 6.
    fixture.Find<QAction>(u"N1xls1"_s).trigger();
    // One warning after the import lists the values it replaced or the register would cut.
    QCOMPARE(
        fixture.Prompter().texts(),
        (QStringList{
            kWorkbooks,
            u"товар 5 (строка 6): цена «15.03.2024» не число, записана 0.00\r\n"
            u"товар 5 (строка 6): штрих-код «15.03.2024» не число, в ККТ не запишется\r\n"
            u"товар 8 (строка 9): цена «1,234.56» не число, записана 0.00\r\n"
            u"товар 9 (строка 10): отдел «-8» не число от 0 до 255, запись в ККТ его не примет\r\n"
            u"товар 10 (строка 11): штрих-код «1E+20» не число, в ККТ не запишется\r\n"
            u"товар 10 (строка 11): отдел «Отдел 9» не число от 0 до 255, в ККТ уйдёт 0"_s}));
    QCOMPARE(fixture.Prompter().shown.last().kind, ScriptedPrompter::Kind::Warning);
    QCOMPARE(
        (QStringList{goods.Cells(1, 1), goods.Cells(2, 1), goods.Cells(3, 1), goods.Cells(4, 1),
                     goods.Cells(5, 1)}),
        (QStringList{u"Хлеб «Бородинский»"_s, u"Узкий"_s, u"4600000000017"_s, u"25.5"_s, u"1"_s}));
    QCOMPARE(goods.Cells(4, 2), u"15.00"_s);
    // The import resets the whole base first.
    QCOMPARE((QStringList{goods.Cells(1, 777), goods.Cells(2, 777), goods.Cells(3, 777),
                          goods.Cells(4, 777), goods.Cells(5, 777)}),
             (QStringList{QString(), u"Узкий"_s, QString(), u"0.00"_s, u"0"_s}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestTarnFiles::spreadsheetExportThenImport_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("fileName");
    // The file names are Cyrillic, so the path handling is tested beyond ASCII as well.
    QTest::newRow("xlsx") << u"exportXlsxAction"_s << u"Книги Excel (*.xlsx)"_s << u"товары.xlsx"_s;
    QTest::newRow("csv") << u"exportCsvAction"_s << u"Файлы CSV (*.csv)"_s << u"товары.csv"_s;
}

// The export is chosen by the row, but one import action reads either format back, so both files
// pass through the same workbook dialog.
void TestTarnFiles::spreadsheetExportThenImport()
{
    QFETCH(QString, action);
    QFETCH(QString, filter);
    QFETCH(QString, fileName);
    TarnFrameFixture fixture;
    StringGridModel& goods = fixture.Frame().GoodsModel();
    // The reset comes before the filling because it would wipe the filled rows. It is also what
    // lets the last comparison cover the whole grid: untouched rows already hold the defaults that
    // an import writes.
    GoodsGrid::Reset(goods); // empty items as an import leaves them
    FillSomeGoods(goods);
    const QStringList exported = GoodsCells(goods);
    const QString path = m_folder->filePath(fileName);
    fixture.Prompter().fileNames.enqueue(path);
    fixture.Find<QAction>(action).trigger();
    QCOMPARE(fixture.Prompter().texts(), (QStringList{filter, u"Файл успешно сохранен!"_s}));
    QCOMPARE(fixture.Prompter().shown.first().kind, ScriptedPrompter::Kind::SaveFile);
    QCOMPARE(fixture.Prompter().shown.last().kind, ScriptedPrompter::Kind::Information);
    QVERIFY(!QGuiApplication::overrideCursor());

    goods.SetCells(1, 777, u"другое"_s);
    fixture.Prompter().clear();
    fixture.Prompter().fileNames.enqueue(path);
    fixture.Find<QAction>(u"N1xls1"_s).trigger();
    // The dialog is the only prompt, so a workbook written by the program itself must be read back
    // without the warning that the sample workbook causes.
    QCOMPARE(fixture.Prompter().texts(), QStringList{kWorkbooks});
    QVERIFY(!QGuiApplication::overrideCursor());
    // The font comes back from its own column, the wide ones included.
    QVERIFY(exported.contains(u"Широкий"_s));
    QCOMPARE(GoodsCells(goods), exported);
}

// Generates main() for this test program; the .moc file below it holds the meta-object code of the
// class above.
QTEST_MAIN(TestTarnFiles)
#include "tst_tarnfiles.moc"
