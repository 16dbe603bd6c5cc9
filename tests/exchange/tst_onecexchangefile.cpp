// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownGrids.h"
#include "TestFiles.h"
#include "common/Windows1251.h"
#include "exchange/onec/OneCExchangeFile.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using ExpectedRows = QMap<int, QList<QString>>;

// A hex escape takes in every hex digit that follows it. This one ends at \r, but a 0x02 followed
// by a digit has to be split into two literals, as several rows below do.
const QByteArray kStart = "\x01\r\n";
const QByteArray kEnd = "\x04\r\n";

// Builds one item record: 0x02, six fields joined by five TABs in Windows-1251, 0x03, CR LF.
// Nothing is checked here, so a test can pass item 0, item 6001 or the price "1,50" to get a
// record that import must refuse. The default font, price and department are the ones
// numberedRow() expects.
QByteArray itemLine(int item, const QString& name, const QString& font = u"Узкий"_s,
                    const QString& barcode = {}, const QString& price = u"1.50"_s,
                    const QString& department = u"1"_s)
{
    const QString fields =
        QStringList{QString::number(item), name, font, barcode, price, department}.join(u'\t');
    return '\x02' + Windows1251::encode(fields) + "\x03\r\n";
}

// Items 1 to count, each named "Товар n".
QByteArray itemLines(int count)
{
    // The result has no start or end marker, so callers can chain several blocks and place the
    // markers themselves.
    QByteArray lines;
    for (int item = 1; item <= count; ++item)
        lines += itemLine(item, u"Товар %1"_s.arg(item));
    return lines;
}

// The cells import must leave in a row no record names, in the order of Row(): name, font,
// barcode, price, department.
QList<QString> resetRow()
{
    return {QString(), u"Узкий"_s, QString(), u"0.00"_s, u"0"_s};
}

// The cells that a record from itemLines() must produce. It repeats the defaults of itemLine(), so
// change both together.
QList<QString> numberedRow(int item)
{
    return {u"Товар %1"_s.arg(item), u"Узкий"_s, QString(), u"1.50"_s, u"1"_s};
}

} // namespace

// Runs OneCExchangeFile against KnownGrids: exported bytes, a round trip, imports that succeed and
// imports or exports that fail. The _data slots supply rows to the slot of the same name, which Qt
// Test runs once per row. An accepted import replaces the goods and resets the rows it does not
// name; a refused one has to leave the grid exactly as it was.
class TestOneCExchangeFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportWritesGoldenBytes();
    void exportThenImportRestoresEveryCell();
    void importFillsNamedRowsAndResetsTheOthers_data();
    void importFillsNamedRowsAndResetsTheOthers();
    void rejectedFileLeavesGridUnchanged_data();
    void rejectedFileLeavesGridUnchanged();
    void unreadableFileLeavesGridUnchanged_data();
    void unreadableFileLeavesGridUnchanged();
    void failedExportKeepsPreviousFile_data();
    void failedExportKeepsPreviousFile();

private:
    // Shared by the tests. Rows of one test reuse a file name, so each row overwrites the file of
    // the row before; the folder goes when the object is destroyed.
    QTemporaryDir m_folder;
};

void TestOneCExchangeFile::exportWritesGoldenBytes()
{
    // The golden file mirrors what FillKnown() puts into the grid, so a change to those goods
    // needs a new golden file too.
    KnownGrids grids;
    grids.FillKnown();
    const QString path = m_folder.filePath(u"golden.1cdb"_s);
    const ExchangeResult result = OneCExchangeFile::Export(grids.SGBase, path);
    QVERIFY(result.ok);
    QCOMPARE(result.message, u"Файл успешно сохранен!"_s);
    VerifySameBytes(ReadBytes(path), ReadBytes(ExchangeData(u"golden/golden.1cdb"_s)));
}

void TestOneCExchangeFile::exportThenImportRestoresEveryCell()
{
    // Every character of the code page that a field can hold, spread over the names.
    QString characters;
    // Starts at 0x20 because TAB, CR, LF, 0x02 and 0x03 structure the file and cannot be part of a
    // field. The counter is an int, as a char could not count up to 0xFF and stop.
    for (int byte = 0x20; byte <= 0xFF; ++byte)
        characters += Windows1251::decode(char(byte));
    KnownGrids source;
    for (int item = 1; item <= 6000; ++item) {
        // The different divisors mix filled and empty cells. Item 35 gets the narrow font (odd), a
        // barcode (35 % 3 = 2), an empty price (35 % 5 = 0) and an empty department (35 % 7 = 0).
        // Near the end of the characters mid() returns fewer than 30.
        SetRow(source.SGBase, item,
               {characters.mid(item % characters.size(), 30), item % 2 ? u"Узкий"_s : u"Широкий"_s,
                item % 3 ? QString::number(4600000000000 + item) : QString(),
                item % 5 ? QString::number(item) + u".5"_s : QString(),
                item % 7 ? QString::number(item % 9) : QString()});
    }
    const QString path = m_folder.filePath(u"roundtrip.1cdb"_s);
    QVERIFY(OneCExchangeFile::Export(source.SGBase, path).ok);

    KnownGrids target;
    const ExchangeResult result = OneCExchangeFile::Import(target.SGBase, path);
    QVERIFY(result.ok);
    QCOMPARE(result.message, u"Загружено 6000 позиций!"_s);
    for (int item = 1; item <= 6000; ++item) {
        // Index 3 is the price. Import refuses an empty price, so export has to write a number
        // there; an empty department needs no such substitute and comes back empty.
        QList<QString> expected = Row(source.SGBase, item);
        if (expected[3].isEmpty())
            expected[3] = u"0.0"_s; // an empty price travels as "0.0"
        QCOMPARE(Row(target.SGBase, item), expected);
    }
}

void TestOneCExchangeFile::importFillsNamedRowsAndResetsTheOthers_data()
{
    QTest::addColumn<QByteArray>("file");
    // Counts the records read, not the rows filled: two records for item 5 count as 2 although
    // they fill one row.
    QTest::addColumn<int>("count");
    QTest::addColumn<ExpectedRows>("rows");

    // A file of no bytes is accepted as one with no items, so the import still succeeds and resets
    // the whole grid.
    QTest::newRow("empty file") << QByteArray() << 0 << ExpectedRows{};
    QTest::newRow("start marker only") << kStart << 0 << ExpectedRows{};
    QTest::newRow("items without end marker")
        << kStart + itemLine(1, u"Хлеб"_s, u"Широкий"_s, u"4600000000017"_s, u"25.5"_s, u"3"_s) +
               itemLine(3, u"Соль"_s)
        << 2
        << ExpectedRows{{1, {u"Хлеб"_s, u"Широкий"_s, u"4600000000017"_s, u"25.5"_s, u"3"_s}},
                        {3, {u"Соль"_s, u"Узкий"_s, QString(), u"1.50"_s, u"1"_s}}};
    QTest::newRow("later record wins")
        << kStart + itemLine(5, u"Первый"_s) + itemLine(5, u"Второй"_s, u"Широкий"_s) << 2
        << ExpectedRows{{5, {u"Второй"_s, u"Широкий"_s, QString(), u"1.50"_s, u"1"_s}}};
    // The bytes after 0x02 are item 7, the name "А", the font "Узкий", no barcode, the price ".5"
    // and the department. The department is "12": the text between the first 0x03 and the closing
    // one is dropped.
    QTest::newRow("department ends at the first 0x03")
        << kStart + "\x02"
                    "7\t\xC0\t\xD3\xE7\xEA\xE8\xE9\t\t.5\t12\x03tail\x03\r\n"
        << 1 << ExpectedRows{{7, {u"А"_s, u"Узкий"_s, QString(), u".5"_s, u"12"_s}}};
    // A price is checked but not rewritten: "15", "-1.25" and "7." reach the grid as they stand in
    // the file.
    QTest::newRow("whole, signed and point-ended prices")
        << kStart + itemLine(1, u"А"_s, u"Узкий"_s, {}, u"15"_s) +
               itemLine(2, u"Б"_s, u"Узкий"_s, {}, u"-1.25"_s) +
               itemLine(3, u"В"_s, u"Узкий"_s, {}, u"7."_s)
        << 3
        << ExpectedRows{{1, {u"А"_s, u"Узкий"_s, QString(), u"15"_s, u"1"_s}},
                        {2, {u"Б"_s, u"Узкий"_s, QString(), u"-1.25"_s, u"1"_s}},
                        {3, {u"В"_s, u"Узкий"_s, QString(), u"7."_s, u"1"_s}}};
    // The number is read as a value, so "0009" fills row 9.
    QTest::newRow("leading zeros in the item number")
        << kStart + itemLine(1, u"А"_s).replace("\x02"
                                                "1\t",
                                                "\x02"
                                                "0009\t")
        << 1 << ExpectedRows{{9, {u"А"_s, u"Узкий"_s, QString(), u"1.50"_s, u"1"_s}}};
    QTest::newRow("line ends without CR")
        << QByteArray(kStart + itemLine(2, u"Без CR"_s)).replace("\r\n", "\n") << 1
        << ExpectedRows{{2, {u"Без CR"_s, u"Узкий"_s, QString(), u"1.50"_s, u"1"_s}}};
    // The 6001st line after the start marker is the place of the end marker and is skipped
    // whatever it holds. It adds nothing to the count.
    QTest::newRow("line 6001 holds anything")
        << kStart + itemLines(6000) + "что угодно\r\n"
        << 6000 << ExpectedRows{{1, numberedRow(1)}, {6000, numberedRow(6000)}};
    // Reading goes on after the skipped line, so item 7 is replaced and the count is 6000 + 1.
    QTest::newRow("6001st line skipped, an item after it read")
        << kStart + itemLines(6000) + kEnd + itemLine(7, u"Поздний"_s) << 6001
        << ExpectedRows{{6, numberedRow(6)},
                        {7, {u"Поздний"_s, u"Узкий"_s, QString(), u"1.50"_s, u"1"_s}}};
    // Larger than the blocks the file is read in: lines straddle their edges.
    QTest::newRow("18001 item lines, the last record of each item wins")
        << kStart + itemLines(6000) + kEnd + itemLines(6000) + itemLines(6000) +
               itemLine(9, u"Последний"_s, u"Широкий"_s)
        << 18001
        << ExpectedRows{{8, numberedRow(8)},
                        {9, {u"Последний"_s, u"Широкий"_s, QString(), u"1.50"_s, u"1"_s}},
                        {6000, numberedRow(6000)}};
}

void TestOneCExchangeFile::importFillsNamedRowsAndResetsTheOthers()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(ExpectedRows, rows);
    const QString path = m_folder.filePath(u"import.1cdb"_s);
    QVERIFY(WriteBytes(path, file));
    KnownGrids grids;
    // Fills the grid first, so that a row left alone by mistake differs from resetRow().
    grids.FillKnown();

    const ExchangeResult result = OneCExchangeFile::Import(grids.SGBase, path);

    QVERIFY(result.ok);
    QCOMPARE(result.message, u"Загружено %1 позиций!"_s.arg(count));
    // The rows with a count of 6000 or more contain itemLines(6000), so no item stays reset there
    // and only the listed ones are compared.
    const bool everyItem = count >= 6000;
    for (int item = 1; item <= 6000; ++item) {
        if (rows.contains(item))
            QCOMPARE(Row(grids.SGBase, item), rows.value(item));
        else if (!everyItem)
            QCOMPARE(Row(grids.SGBase, item), resetRow());
        // Column 0 holds the item number, which import must not touch. Row() does not return it,
        // hence the separate check.
        QCOMPARE(grids.SGBase.Cells(0, item), QString::number(item));
    }
}

void TestOneCExchangeFile::rejectedFileLeavesGridUnchanged_data()
{
    QTest::addColumn<QByteArray>("file");

    // Most rows below start from this valid record and break one rule, so that rule alone explains
    // the refusal.
    const QByteArray good = itemLine(1, u"Хлеб"_s);
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + kStart + good;
    QTest::newRow("no start marker") << good;
    QTest::newRow("start marker with a blank") << QByteArray("\x01 \r\n") + good;
    // Five fields instead of six: the department is missing.
    QTest::newRow("four TABs") << kStart + "\x02"
                                           "1\tA\t\xD3\xE7\xEA\xE8\xE9\t\t1.5\x03\r\n";
    QTest::newRow("six TABs") << kStart + "\x02"
                                          "1\tA\t\xD3\xE7\xEA\xE8\xE9\t\t1.5\t1\t\x03\r\n";
    QTest::newRow("no closing 0x03") << kStart + "\x02"
                                                 "1\tA\t\xD3\xE7\xEA\xE8\xE9\t\t1.5\t1\r\n";
    QTest::newRow("empty line among the items") << kStart + good + "\r\n" + itemLine(2, u"Б"_s);
    // An end marker is accepted only as the 6001st line after the start marker; here it is the
    // second and is taken for a malformed item.
    QTest::newRow("end marker before item 6000") << kStart + good + kEnd;
    QTest::newRow("',' in a price") << kStart + itemLine(1, u"А"_s, u"Узкий"_s, {}, u"1,50"_s);
    QTest::newRow("empty price") << kStart + itemLine(1, u"А"_s, u"Узкий"_s, {}, QString());
    QTest::newRow("price with a blank") << kStart + itemLine(1, u"А"_s, u"Узкий"_s, {}, u" 1.50"_s);
    QTest::newRow("font in lower case") << kStart + itemLine(1, u"А"_s, u"узкий"_s);
    QTest::newRow("unknown font") << kStart + itemLine(1, u"А"_s, u"Wide"_s);
    QTest::newRow("item number 0") << kStart + good + itemLine(0, u"Б"_s);
    QTest::newRow("item number 6001") << kStart + good + itemLine(6001, u"Б"_s);
    // replace() changes its object in place, so it works on a copy of the constant record.
    QTest::newRow("item number not a number") << kStart + QByteArray(good).replace("\x02"
                                                                                   "1\t",
                                                                                   "\x02"
                                                                                   "1a\t");
    QTest::newRow("item number empty") << kStart + QByteArray(good).replace("\x02"
                                                                            "1\t",
                                                                            "\x02\t");
    // Items 1 to 3 are valid, yet they must not show in the grid when item 4 fails.
    QTest::newRow("bad record after good ones")
        << kStart + itemLines(3) + itemLine(4, u"Г"_s, u"Узкий"_s, {}, u"x"_s);
    QTest::newRow("a line after line 6001 that is no item")
        << kStart + itemLines(6000) + kEnd + "конец\r\n";
    // 18,000 valid records come before the bad one, so the failure appears long after the first
    // blocks were read.
    QTest::newRow("bad record far into a long file")
        << kStart + itemLines(6000) + kEnd + itemLines(6000) + itemLines(6000) +
               itemLine(4, u"Г"_s, u"Узкий"_s, {}, u"x"_s) + itemLines(10);
    QTest::newRow("no line end in a long file")
        << kStart + QByteArray(600000, '\x02');
}

void TestOneCExchangeFile::rejectedFileLeavesGridUnchanged()
{
    QFETCH(QByteArray, file);
    const QString path = m_folder.filePath(u"rejected.1cdb"_s);
    QVERIFY(WriteBytes(path, file));
    KnownGrids grids;
    grids.FillKnown();
    // Taken after FillKnown() and before the import, to be compared cell by cell with the state
    // afterwards.
    const QList<QString> before = Snapshot(grids.SGBase);

    const ExchangeResult result = OneCExchangeFile::Import(grids.SGBase, path);

    QVERIFY(!result.ok);
    QCOMPARE(result.message, u"Структура файла не соответствует стандарту!"_s);
    QCOMPARE(Snapshot(grids.SGBase), before);
}

void TestOneCExchangeFile::unreadableFileLeavesGridUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << m_folder.filePath(u"нет такого.1cdb"_s);
    QTest::newRow("a folder") << m_folder.path();
}

void TestOneCExchangeFile::unreadableFileLeavesGridUnchanged()
{
    QFETCH(QString, path);
    KnownGrids grids;
    grids.FillKnown();
    const QList<QString> before = Snapshot(grids.SGBase);

    const ExchangeResult result = OneCExchangeFile::Import(grids.SGBase, path);

    QVERIFY(!result.ok);
    // Only the beginning is compared, because the reason after it depends on the system.
    QVERIFY2(result.message.startsWith(
                 u"Не удалось прочитать файл \"%1\""_s.arg(QDir::toNativeSeparators(path))),
             qPrintable(result.message));
    QCOMPARE(Snapshot(grids.SGBase), before);
}

void TestOneCExchangeFile::failedExportKeepsPreviousFile_data()
{
    AddSaveFailureRows();
}

void TestOneCExchangeFile::failedExportKeepsPreviousFile()
{
    QFETCH(SaveFailure, failure);
    KnownGrids grids;
    grids.FillKnown();
    // The helper passes the path to the lambda and judges the result. The grid is captured by
    // reference and has to outlive the call.
    VerifySaveFailure(failure, u"goods.1cdb"_s, [&grids](const QString& path) {
        return OneCExchangeFile::Export(grids.SGBase, path);
    });
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOneCExchangeFile)
#include "tst_onecexchangefile.moc"
