// SPDX-License-Identifier: GPL-3.0-or-later
// kktctl goods convert: the tool run as a process converts goods base files
// exactly as the exchange library does, refuses what the configurator refuses
// without touching the output, and rejects wrong command lines.

#include "CtlCommandLine.h"
#include "FileContents.h"
#include "exchange/GoodsConverter.h"
#include "exchange/sheets/XlsTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Exit statuses the tool must return, written out here rather than taken from its sources, so a
// changed status fails the tests. 64, 66 and 73 have the values of EX_USAGE, EX_NOINPUT and
// EX_CANTCREAT in sysexits.h; 1 stands for an input that was found but could not be converted.
constexpr int kUsageError = 64;
constexpr int kConversionFailed = 1;
constexpr int kNoInput = 66;
constexpr int kCannotWrite = 73;

// What one finished run of the tool left behind. The exit code starts at -1, which no test here
// expects, so a run that gave no result fails on its status check.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runKktctl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s, arguments);
    // False comes back both after 30 seconds and when the program could not be started. The second
    // wait lets the killed process end before the QProcess object is destroyed, and the empty
    // result keeps the exit code at -1.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // The channels are read apart, because tests want standard output empty and compare standard
    // error exactly. Decoding as UTF-8 matters: the expected messages contain Russian text.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The data folder is compiled in through a macro, so the tests do not depend on the directory they
// are started from.
QString exchangeData(const QString& name)
{
    return QStringLiteral(KKT_TEST_DATA_DIR) + u"/exchange/"_s + name;
}

} // namespace

class KktctlGoodsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a
    // test itself: it fills the table of rows for the slot of the same name without that ending,
    // which then runs once per row.
    void parsesTheCommand();
    void convertsAsTheLibraryDoes_data();
    void convertsAsTheLibraryDoes();
    void convertsSpreadsheetProgramWorkbooks_data();
    void convertsSpreadsheetProgramWorkbooks();
    void spreadsheetsImportAsLibreOfficeWroteThem_data();
    void spreadsheetsImportAsLibreOfficeWroteThem();
    void rejectedInputLeavesTheOutput_data();
    void rejectedInputLeavesTheOutput();
    void outputThatCannotBeMade_data();
    void outputThatCannotBeMade();
    void badArguments_data();
    void badArguments();

private:
    // Shared by the three conversion tests and removed with the test object. Output names differ
    // from row to row, so no row can pass by finding a file that another one wrote; a new row
    // needs a name of its own. The refusal tests use a fresh folder instead, because they check
    // what it contains.
    QTemporaryDir m_dir;
};

// Checks the parser in this process, without starting the tool. The list begins with the program
// name, as argv does, and the two paths must arrive in the request in the order given.
void KktctlGoodsTest::parsesTheCommand()
{
    CtlCommandLine commandLine;
    QCOMPARE(commandLine.parse({u"kktctl"_s, u"goods"_s, u"convert"_s, u"in.xls"_s, u"out.1cdb"_s}),
             CtlCommandLine::Outcome::ConvertGoods);
    QCOMPARE(commandLine.request().goodsIn, u"in.xls"_s);
    QCOMPARE(commandLine.request().goodsOut, u"out.1cdb"_s);
    QVERIFY(CtlCommandLine::helpText().contains(u"goods convert IN OUT"_s));
}

// Only the two paths go on the command line, with no option naming a format. The same workbook is
// converted to both output formats.
void KktctlGoodsTest::convertsAsTheLibraryDoes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("dbtarn to 1cdb") << exchangeData(u"golden/golden.dbtarn"_s) << u"a.1cdb"_s;
    QTest::newRow("1cdb to dbtarn") << exchangeData(u"golden/golden.1cdb"_s) << u"b.dbtarn"_s;
    QTest::newRow("xls to dbtarn") << exchangeData(u"workbooks/goods.xls"_s) << u"c.dbtarn"_s;
    QTest::newRow("xls to 1cdb") << exchangeData(u"workbooks/goods.xls"_s) << u"d.1cdb"_s;
}

// Converts the same input twice, first by calling the library here and then by running the tool,
// and requires equal bytes and the same reported changes. No stored expected file is involved, so
// this proves agreement between the two, not that the result is right.
void KktctlGoodsTest::convertsAsTheLibraryDoes()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    const QString outPath = m_dir.filePath(output);
    const QString expectedPath = m_dir.filePath(u"expected-"_s + output);
    // The library is told to look for its workbook reader program in the directory that kktctl
    // itself is started from.
    const ExchangeResult expected = GoodsConverter::ConvertGoodsBase(
        input, expectedPath, XlsTool::ReaderProgramIn(QStringLiteral(KKT_BIN_DIR)));
    // The library must succeed first; otherwise there would be nothing valid to compare the tool's
    // output with.
    QVERIFY2(expected.ok, qPrintable(expected.message));

    const Run run = runKktctl({u"goods"_s, u"convert"_s, input, outPath});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // What the import replaced or cut, one line each, and nothing else.
    QString changes;
    // Two changes "a" and "b" give "a\nb\n". With no changes the string stays empty, so the tool
    // must then print nothing to standard error.
    for (const QString& change : expected.changes)
        changes += change + u'\n';
    QCOMPARE(run.err, changes);
    const QByteArray converted = ReadBytes(outPath);
    // Two empty arrays would compare equal, so an empty output has to fail before the comparison.
    QVERIFY(!converted.isEmpty());
    QCOMPARE(converted, ReadBytes(expectedPath));
}

void KktctlGoodsTest::convertsSpreadsheetProgramWorkbooks_data()
{
    // Saved by LibreOffice Calc (make_libreoffice_workbooks.py); the expected
    // files written from the cells' values by make_golden.py.
    QTest::addColumn<QString>("workbook");
    // This one name serves twice: as the output file in the shared folder and as the file to
    // compare with in the golden folder.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("changes");
    // Error values in cells do not stop the conversion. The price «#N/A» is written as 0.00 and
    // the department «#DIV/0!» is reported as going to the register as 0, with one line for each.
    // The messages give both the item number and the sheet row, here item 4 in row 5.
    QTest::newRow("formula results: number, text, boolean, error")
        << u"formulas.xls"_s << u"formulas.1cdb"_s
        << u"товар 4 (строка 5): цена «#N/A» не число, записана 0.00\n"
           u"товар 4 (строка 5): отдел «#DIV/0!» не число от 0 до 255, в ККТ уйдёт 0\n"_s;
    // The empty string means that nothing may be reported: the rows beyond the claimed size must
    // be read without a message.
    QTest::newRow("dimensions record claiming fewer rows")
        << u"short-dimensions.xls"_s << u"short-dimensions.1cdb"_s << QString();
}

void KktctlGoodsTest::convertsSpreadsheetProgramWorkbooks()
{
    QFETCH(QString, workbook);
    QFETCH(QString, expected);
    QFETCH(QString, changes);
    const QString outPath = m_dir.filePath(expected);

    const Run run = runKktctl(
        {u"goods"_s, u"convert"_s, exchangeData(u"workbooks/"_s + workbook), outPath});

    // Replaced values are reported on standard error, yet the run still counts as a success with
    // status 0. Scripts can therefore not tell from the status that something was changed.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, changes);
    const QByteArray converted = ReadBytes(outPath);
    QVERIFY(!converted.isEmpty());
    QCOMPARE(converted, ReadBytes(exchangeData(u"golden/"_s + expected)));
}

// Seven files in different formats, separators and encodings are held to one expected base and one
// set of messages. The file name doubles as the row name, so a failure shows which format broke.
void KktctlGoodsTest::spreadsheetsImportAsLibreOfficeWroteThem_data()
{
    QTest::addColumn<QString>("input");
    // Written by LibreOffice from one workbook (make_spreadsheets.py): formulas,
    // a date, shared strings, merged cells, a hidden heading row, an empty row,
    // a second sheet and Cyrillic texts.
    for (const char* name : {"goods.xlsx", "goods.ods", "goods.csv", "goods-comma.csv",
                             "goods-tab.csv", "goods-bom.csv", "goods-1251.csv"})
        QTest::newRow(name) << exchangeData(u"spreadsheets/"_s + QLatin1StringView(name));
}

void KktctlGoodsTest::spreadsheetsImportAsLibreOfficeWroteThem()
{
    QFETCH(QString, input);
    // The whole input name is kept and the suffix added, so goods.xlsx gives goods.xlsx.1cdb and
    // goods.ods gives goods.ods.1cdb. Replacing the suffix would make several rows share
    // goods.1cdb.
    const QString outPath = m_dir.filePath(QFileInfo(input).fileName() + u".1cdb"_s);

    const Run run = runKktctl({u"goods"_s, u"convert"_s, input, outPath});

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    // The same cells in every format, so the same values the register cannot take.
    QCOMPARE(run.err, u"товар 5 (строка 6): штрих-код «Молоко 3,2% «Домик»» не число, в ККТ не "
                      u"запишется\n"
                      u"товар 5 (строка 6): отдел «TRUE» не число от 0 до 255, в ККТ уйдёт 0\n"_s);
    QCOMPARE(ReadBytes(outPath), ReadBytes(exchangeData(u"spreadsheets/expected.1cdb"_s)));
}

void KktctlGoodsTest::rejectedInputLeavesTheOutput_data()
{
    // Empty input bytes mean that the input file is not created at all, which is how the missing
    // input row works. outputExists tells whether a file already lies at the output path before
    // the run.
    QTest::addColumn<QByteArray>("inputBytes");
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("outputExists");
    QTest::addColumn<int>("exitCode");

    // A 1C file that a text editor saved with a byte-order mark.
    const QByteArray withBom("\xEF\xBB\xBF\x01\r\n");
    QTest::newRow("1C structure, new output")
        << withBom << u"bom.1cdb"_s << u"Структура файла не соответствует стандарту!"_s << false
        << kConversionFailed;
    QTest::newRow("1C structure, existing output")
        << withBom << u"bom.1cdb"_s << u"Структура файла не соответствует стандарту!"_s << true
        << kConversionFailed;
    QTest::newRow("not a workbook")
        << QByteArray("plain text, not a workbook\r\n") << u"text.xls"_s
        << u"Не удалось загрузить книгу Excel"_s << true << kConversionFailed;
    QTest::newRow("workbook saved with a password")
        << ReadBytes(exchangeData(u"workbooks/password.xls"_s)) << u"locked.xls"_s
        << u"книга защищена паролем"_s << true << kConversionFailed;
    // The only row with a status other than 1: an absent input is told apart from one that was
    // read and refused.
    QTest::newRow("missing input")
        << QByteArray() << u"absent.dbtarn"_s << u"файл не найден"_s << true << kNoInput;
    // A ZIP archive keeps its central directory at the end, so the first half of the file still
    // begins like a workbook but lacks the list of its parts.
    const QByteArray xlsx = ReadBytes(exchangeData(u"spreadsheets/goods.xlsx"_s));
    QTest::newRow("truncated xlsx")
        << xlsx.first(xlsx.size() / 2) << u"cut.xlsx"_s << u"архив ZIP повреждён или неполон"_s
        << true << kConversionFailed;
    // The text must be refused with a message naming the accepted encodings, not converted into
    // wrong letters.
    QTest::newRow("CSV in KOI8-R")
        << ReadBytes(exchangeData(u"spreadsheets/goods-koi8-r.csv"_s)) << u"koi8.csv"_s
        << u"кодировка файла не распознана: ожидается UTF-8 или Windows-1251"_s << true
        << kConversionFailed;
}

void KktctlGoodsTest::rejectedInputLeavesTheOutput()
{
    QFETCH(QByteArray, inputBytes);
    QFETCH(QString, inputName);
    QFETCH(QString, message);
    QFETCH(bool, outputExists);
    QFETCH(int, exitCode);
    // A fresh folder for each row, so that the file count at the end covers this run alone.
    const QTemporaryDir dir;
    const QString input = dir.filePath(inputName);
    if (!inputBytes.isEmpty())
        QVERIFY(WriteBytes(input, inputBytes));
    const QString output = dir.filePath(u"out.dbtarn"_s);
    // Known contents for the old output. Comparing them byte for byte after the run shows that the
    // refusal neither emptied nor rewrote the file.
    const QByteArray oldOutput("[0]\r\nName=\x7F"
                               "kept\x7F\r\n\r\n");
    if (outputExists)
        QVERIFY(WriteBytes(output, oldOutput));

    const Run run = runKktctl({u"goods"_s, u"convert"_s, input, output});

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString());
    // The prefix shows that the message comes from the tool's own error report; the expected text
    // may stand anywhere after it, so details such as a path can be added without breaking the
    // test.
    QVERIFY2(run.err.startsWith(u"kktctl: "_s) && run.err.contains(message), qPrintable(run.err));
    if (outputExists)
        QCOMPARE(ReadBytes(output), oldOutput);
    else
        QVERIFY(!QFileInfo::exists(output));
    // Counts hidden files too, so a temporary file left behind is noticed. An input with an
    // existing output gives 1 + 1 = 2, a missing input with an existing output 0 + 1 = 1, and the
    // marked 1C file without an output 1 + 0 = 1.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             int(!inputBytes.isEmpty()) + int(outputExists));
}

void KktctlGoodsTest::outputThatCannotBeMade_data()
{
    QTest::addColumn<QString>("output"); // in a fresh folder

    // The parent folder "missing" is deliberately not created by the test; the tool must report
    // that, not create the folder.
    QTest::newRow("folder not there") << u"missing/out.1cdb"_s;
    QTest::newRow("a folder by that name") << u"taken.1cdb"_s;
}

// A good input whose output cannot be made: the status says so, as the
// register commands' does, and nothing is left behind.
void KktctlGoodsTest::outputThatCannotBeMade()
{
    QFETCH(QString, output);
    const QTemporaryDir dir;
    // Made for both rows, though only the second one writes to that name. The final listing can
    // then be the same for both.
    QVERIFY(QDir(dir.path()).mkdir(u"taken.1cdb"_s));

    const Run run = runKktctl(
        {u"goods"_s, u"convert"_s, exchangeData(u"golden/golden.dbtarn"_s), dir.filePath(output)});

    QCOMPARE(run.exitCode, kCannotWrite);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(u"kktctl: "_s), qPrintable(run.err));
    // Folders and hidden entries are listed as well, so a created "missing" folder or a leftover
    // temporary file would show up beside taken.1cdb.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"taken.1cdb"_s});
}

void KktctlGoodsTest::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    // An existing, convertible input, so that only the arguments can be the reason for the
    // refusal.
    const QString in = exchangeData(u"golden/golden.dbtarn"_s);
    QTest::newRow("goods alone") << QStringList{u"goods"_s} << u"goods takes convert IN OUT"_s;
    QTest::newRow("no output") << QStringList{u"goods"_s, u"convert"_s, in}
                               << u"goods takes convert IN OUT"_s;
    QTest::newRow("extra argument")
        << QStringList{u"goods"_s, u"convert"_s, in, u"out.1cdb"_s, u"more"_s}
        << u"goods takes convert IN OUT"_s;
    QTest::newRow("unknown goods command")
        << QStringList{u"goods"_s, u"export"_s, in, u"out.1cdb"_s} << u"goods takes convert"_s;
    // An option meant for the register has to be refused by name, not silently ignored.
    QTest::newRow("register option")
        << QStringList{u"--port"_s, u"COM1"_s, u"goods"_s, u"convert"_s, in, u"out.1cdb"_s}
        << u"--port does not go with goods convert"_s;
}

void KktctlGoodsTest::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    const QTemporaryDir dir;
    // Rows name the output simply out.1cdb, since the folder does not exist yet when the table is
    // built. Pointing it into the fresh folder means that a conversion started by mistake would
    // leave its file where the last check looks.
    arguments.replaceInStrings(u"out.1cdb"_s, dir.filePath(u"out.1cdb"_s));

    const Run run = runKktctl(arguments);

    QCOMPARE(run.exitCode, kUsageError);
    QVERIFY2(run.err.startsWith(u"kktctl: "_s) && run.err.contains(complaint), qPrintable(run.err));
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(KktctlGoodsTest)
#include "tst_kktctl_goods.moc"
