// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownGrids.h"
#include "TestFiles.h"
#include "exchange/GoodsConverter.h"
#include "exchange/files/GoodsBaseFile.h"
#include "exchange/onec/OneCExchangeFile.h"
#include "exchange/sheets/XlsTool.h"

#include "exchange/files/ConfigFile.h"
#include "exchange/files/TConfig.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// Tests GoodsConverter: a converted file must load as the same goods as its input, a failed
// conversion must leave no output, and a path that is not a regular file must be refused. For the
// first, load() goes past the converter and calls the reader of a given Format directly, once on
// the input and once on the output, and the two grids are compared item by item. The Format comes
// from the data row and not from the suffix, so a converter that mistook a suffix would be
// noticed.
enum class Format
{
    GoodsBase,
    OneC,
    Excel,
};

ExchangeResult load(Format format, const QString& path, StringGridModel& goods)
{
    // The switch has no default, which lets the compiler warn when a new enumerator is left
    // without a reader.
    switch (format) {
    case Format::GoodsBase:
        return GoodsBaseFile::Load(goods, path);
    case Format::OneC:
        return OneCExchangeFile::Import(goods, path);
    case Format::Excel:
        return XlsTool::LoadGoodsFromXls(path, goods, XlsReader());
    }
    // Reached only with a value that is none of the enumerators; it gives a failure, so the
    // caller's check of ok stops the test.
    return ExchangeResult::Failure(QString());
}

} // namespace

// Stands at global scope because the macro specialises a Qt template; the Format columns below are
// stored through the meta-type system.
Q_DECLARE_METATYPE(Format)

class TestGoodsConverter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertedFileLoadsAsTheInput_data();
    void convertedFileLoadsAsTheInput();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();

private:
    QTemporaryDir m_folder;
    // Kept apart from m_folder because both tests use the names out.1cdb and out.dbtarn: a file
    // left by a successful conversion would break the check that a failed one wrote nothing.
    QTemporaryDir m_failures;
};

void TestGoodsConverter::convertedFileLoadsAsTheInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<Format>("inputFormat");
    QTest::addColumn<QString>("output");
    QTest::addColumn<Format>("outputFormat");

    const QString goodsBase = ExchangeData(u"golden/golden.dbtarn"_s);
    const QString oneC = ExchangeData(u"golden/golden.1cdb"_s);
    const QString workbook = ExchangeData(u"workbooks/goods.xls"_s);
    QTest::newRow("dbtarn to 1cdb")
        << goodsBase << Format::GoodsBase << u"out.1cdb"_s << Format::OneC;
    QTest::newRow("1cdb to dbtarn") << oneC << Format::OneC << u"out.dbtarn"_s << Format::GoodsBase;
    // The converter is given no format, only paths, so the upper-case suffix shows that it is
    // recognised in any letter case.
    QTest::newRow("xls to 1cdb") << workbook << Format::Excel << u"out.1CDB"_s << Format::OneC;
    // Same output name as in the row "1cdb to dbtarn". When the rows run in order, this one saves
    // over the file that row left, and the result must still hold only the workbook's goods.
    QTest::newRow("xls to dbtarn")
        << workbook << Format::Excel << u"out.dbtarn"_s << Format::GoodsBase;
}

void TestGoodsConverter::convertedFileLoadsAsTheInput()
{
    QFETCH(QString, input);
    QFETCH(Format, inputFormat);
    QFETCH(QString, output);
    QFETCH(Format, outputFormat);
    const QString outputPath = m_folder.filePath(output);

    const ExchangeResult result = GoodsConverter::ConvertGoodsBase(input, outputPath, XlsReader());
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.message, QString());

    // Both sides are loaded into grids of their own, so the comparison covers what a user would
    // see after opening either file, not the bytes.
    KnownGrids direct;
    QVERIFY(load(inputFormat, input, direct.SGBase).ok);
    KnownGrids converted;
    QVERIFY(load(outputFormat, outputPath, converted.SGBase).ok);
    for (int item = 1; item <= 6000; ++item) {
        QList<QString> expected = Row(direct.SGBase, item);
        // What each format does to a text: the goods base file loses blanks at the
        // ends, the 1C file writes an empty price as "0.0".
        if (outputFormat == Format::GoodsBase)
            expected[0] = expected[0].trimmed();
        // Index 3 is the price, as Row() returns name, font, barcode, price and department in this
        // order.
        if (outputFormat == Format::OneC && expected[3].isEmpty())
            expected[3] = u"0.0"_s;
        QCOMPARE(Row(converted.SGBase, item), expected);
    }
}

void TestGoodsConverter::failureWritesNothing_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");

    // The messages show paths with the platform's separators, so the expected texts have to
    // convert them as well.
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const QString goodsBase = ExchangeData(u"golden/golden.dbtarn"_s);
    const QString oneC = m_failures.filePath(u"out.1cdb"_s);
    const QString script = ExchangeData(u"make_golden.py"_s);
    // The script is an existing file, so this failure can come only from its suffix and not from a
    // missing input.
    QTest::newRow("unknown input format")
        << script << oneC
        << u"Неизвестный формат файла \"%1\": ожидается *.dbtarn, *.1cdb, *.xls, *.xlsx, *.ods или *.csv"_s.arg(
               native(script));
    const QString workbook = m_failures.filePath(u"out.xls"_s);
    // A workbook in *.xls can be read but not written, so the list of formats for the output is
    // shorter than the one for the input: it lacks *.xls and *.ods.
    QTest::newRow("no export to Excel")
        << goodsBase << workbook
        << u"Неизвестный формат файла \"%1\": ожидается *.dbtarn, *.1cdb, *.xlsx или *.csv"_s.arg(
               native(workbook));
    const QString missing = m_failures.filePath(u"нет.dbtarn"_s);
    QTest::newRow("missing input")
        << missing << oneC
        << u"Не удалось прочитать файл \"%1\":\r\nфайл не найден"_s.arg(native(missing));
    const QString rejected = m_failures.filePath(u"with-bom.1cdb"_s);
    // The byte order mark stands before the 0x01 that should open the file, so the first line is
    // not the expected one.
    QVERIFY(WriteBytes(rejected, "\xEF\xBB\xBF\x01\r\n"));
    QTest::newRow("rejected 1C file") << rejected << m_failures.filePath(u"out.dbtarn"_s)
                                      << u"Структура файла не соответствует стандарту!"_s;
    const QString truncated = ExchangeData(u"workbooks/truncated.xls"_s);
    QTest::newRow("unreadable workbook")
        << truncated << oneC
        << u"Не удалось загрузить книгу Excel \"%1\":\r\n"
           u"книга повреждена или не является книгой Excel 97-2003 (*.xls)"_s.arg(
               native(truncated));
}

void TestGoodsConverter::failureWritesNothing()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, message);
    // One row names an input that does not exist. Loading a missing goods base file directly
    // creates it empty, so the test remembers the state before and checks that the converter left
    // no such file behind.
    const bool inputExisted = QFileInfo::exists(input);

    const ExchangeResult result = GoodsConverter::ConvertGoodsBase(input, output, XlsReader());

    QVERIFY(!result.ok);
    QCOMPARE(result.message, message);
    QVERIFY(!QFileInfo::exists(output));
    QCOMPARE(QFileInfo::exists(input), inputExisted);
}

void TestGoodsConverter::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("pipe"); // else a link to an endless device
#ifndef Q_OS_UNIX
    // QSKIP in a data function skips the whole test, so onlyRegularFilesAreRead() is not run on
    // other systems.
    QSKIP("pipes and devices named as files are a POSIX matter");
#endif
    // Each suffix is tried with both kinds of path, 14 rows in all; a reader that opened its file
    // before checking what it is would be caught by its own row.
    for (const char* suffix : {"dbtarn", "1cdb", "xls", "xlsx", "ods", "csv", "conf"}) {
        QTest::addRow("%s, a named pipe", suffix) << QString::fromLatin1(suffix) << true;
        QTest::addRow("%s, a link to /dev/zero", suffix) << QString::fromLatin1(suffix) << false;
    }
}

void TestGoodsConverter::onlyRegularFilesAreRead()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, suffix);
    QFETCH(bool, pipe);
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"товары."_s + suffix);
    // The pipe gives its owner the right to read and write, so a refusal cannot be put down to
    // permissions.
    if (pipe)
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(u"/dev/zero"_s, path));

    // Nothing writes to the pipe, so opening it would wait for ever, and the
    // device never ends: either would hang the test.
    KnownGrids grids;
    const QList<QString> before = Snapshot(grids.SGBase);
    TConfig config;
    // A conf file goes to ConfigFile, which gets no grid, so the comparison with the snapshot at
    // the end says something only about the other suffixes.
    const ExchangeResult result = suffix == u"conf" ? ConfigFile::ReadConfigFile(path, config)
                                                    : GoodsConverter::LoadGoods(path, grids.SGBase, XlsReader());

    QVERIFY(!result.ok);
    // The wording must be the same for the pipe and the device and for each suffix, whichever
    // reader would have taken the file.
    QCOMPARE(result.message, u"Не удалось прочитать файл \"%1\":\r\nэто не файл, а устройство или канал"_s.arg(
                                 QDir::toNativeSeparators(path)));
    QCOMPARE(Snapshot(grids.SGBase), before);
#endif
}

QTEST_GUILESS_MAIN(TestGoodsConverter)
#include "tst_goodsconverter.moc"
