// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownGrids.h"
#include "TestFiles.h"
#include "common/Windows1251.h"
#include "exchange/files/GoodsBaseFile.h"

#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using ExpectedRows = QMap<int, QList<QString>>;

// Tests saving and loading of the goods base file: exact bytes against a golden file, a round trip
// through all 6000 items, hand-written files with gaps, a merge into an existing file, and
// failures on either side. KnownGrids supplies the grids, and Row() or Snapshot() reads them back
// for comparison. defaultRow() is what loading must leave in an item the file does not mention, in
// the order name, font, barcode, price, department; it stands in for each item that a data row's
// ExpectedRows leaves out.
QList<QString> defaultRow()
{
    return {QString(), u"Узкий"_s, QString(), u"0.00"_s, u"0"_s};
}

} // namespace

class TestGoodsBaseFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveWritesGoldenBytes();
    void saveThenLoadRestoresEveryCell();
    void loadTakesDefaultsForWhatIsMissing_data();
    void loadTakesDefaultsForWhatIsMissing();
    void saveOverExistingFileKeepsForeignSectionsInPlace();
    void unreadableFileLeavesGridUnchanged();
    void failedSaveKeepsPreviousFile_data();
    void failedSaveKeepsPreviousFile();

private:
    // Shared by several tests, which stay apart by using different file names; QTemporaryDir
    // deletes the folder together with the test object.
    QTemporaryDir m_folder;
};

void TestGoodsBaseFile::saveWritesGoldenBytes()
{
    KnownGrids grids;
    grids.FillKnown();
    const QString path = m_folder.filePath(u"golden.dbtarn"_s);
    const ExchangeResult result = GoodsBaseFile::Save(grids.SGBase, path);
    QVERIFY(result.ok);
    QCOMPARE(result.message, QString());
    // Compares whole files, so the order of keys, the line ends and the code page count as well as
    // the values.
    VerifySameBytes(ReadBytes(path), ReadBytes(ExchangeData(u"golden/golden.dbtarn"_s)));
}

void TestGoodsBaseFile::saveThenLoadRestoresEveryCell()
{
    // Every character of the code page but the blanks, which reading trims at the ends.
    QString characters;
    for (int byte = 0x21; byte <= 0xFF; ++byte)
        characters += Windows1251::decode(char(byte));
    KnownGrids source;
    for (int item = 1; item <= 6000; ++item) {
        // The columns repeat with different periods, so filled and empty cells meet in many
        // combinations. Item 210, divisible by 2, 3, 5 and 7, gets the wide font and an empty
        // barcode, price and department.
        SetRow(source.SGBase, item,
               {characters.mid(item % characters.size(), 30), item % 2 ? u"Узкий"_s : u"Широкий"_s,
                item % 3 ? QString::number(4600000000000 + item) : QString(),
                item % 5 ? QString::number(item) + u".5"_s : QString(),
                item % 7 ? QString::number(item % 9) : QString()});
    }
    // Replaces the generated name of item 3: blanks at both ends, which are lost, and doubled
    // blanks inside, which must survive.
    source.SGBase.SetCells(1, 3, u"  Сыр  плавленый  "_s);
    const QString path = m_folder.filePath(u"roundtrip.dbtarn"_s);
    QVERIFY(GoodsBaseFile::Save(source.SGBase, path).ok);

    // A second, separate set of grids, so a cell that the load skipped cannot match merely because
    // the source value is still in it.
    KnownGrids target;
    const ExchangeResult result = GoodsBaseFile::Load(target.SGBase, path);
    QVERIFY(result.ok);
    QCOMPARE(result.message, QString());
    for (int item = 1; item <= 6000; ++item) {
        QList<QString> expected = Row(source.SGBase, item);
        if (item == 3)
            expected[0] = u"Сыр  плавленый"_s; // only the blanks at the ends are lost
        QCOMPARE(Row(target.SGBase, item), expected);
        // Column 0 holds the item's own number, which Row() does not return, so it is checked
        // separately.
        QCOMPARE(target.SGBase.Cells(0, item), QString::number(item));
    }
}

void TestGoodsBaseFile::loadTakesDefaultsForWhatIsMissing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("file");
    QTest::addColumn<ExpectedRows>("rows");

    const QList<QString> priced = {QString(), u"Узкий"_s, QString(), u"15.50"_s, u"0"_s};
    QTest::newRow("only item 7 with a price")
        << true << u"[ТОВАР_#7]\r\nЦена=15.50\r\n"_s << ExpectedRows{{7, priced}};
    // Key and section names match in any letter case, and the blanks around the key and the value
    // are dropped.
    QTest::newRow("lower-case key with blanks around '='")
        << true << u"[товар_#7]\r\n  цена  =  15.50  \r\n"_s << ExpectedRows{{7, priced}};
    // Only the name of item 2 may get through. The first price stands before any section, the
    // second in a foreign one, items 6001 and 0 lie outside 1 to 6000, and the last price is
    // commented out. Blanks inside the brackets of item 2's header do not stop it from being
    // recognised.
    QTest::newRow("foreign sections, comments and items beyond the grid ignored")
        << true
        << u"; заметка\r\nЦена=1\r\n[Прочее]\r\nЦена=2\r\n[ТОВАР_#6001]\r\nЦена=3\r\n"
           "[ТОВАР_#0]\r\nЦена=4\r\n[ ТОВАР_#2 ]\r\n;Цена=5\r\nНаименование=Чай\r\n"_s
        << ExpectedRows{{2, {u"Чай"_s, u"Узкий"_s, QString(), u"0.00"_s, u"0"_s}}};
    // Price and font have keys with nothing after '=' and become empty, while the department,
    // whose key is absent, still gets its default 0.
    QTest::newRow("a key without a value is empty, not its default")
        << true << u"[ТОВАР_#1]\r\nЦена=\r\nТип шрифта=\r\n"_s
        << ExpectedRows{{1, {QString(), QString(), QString(), QString(), u"0"_s}}};
    QTest::newRow("missing file") << false << QString() << ExpectedRows{};
}

void TestGoodsBaseFile::loadTakesDefaultsForWhatIsMissing()
{
    QFETCH(bool, exists);
    QFETCH(QString, file);
    QFETCH(ExpectedRows, rows);
    // A new folder for each data row, so the row for a missing file cannot find one left by an
    // earlier row.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"goods.dbtarn"_s);
    if (exists)
        QVERIFY(WriteBytes(path, Windows1251::encode(file)));
    KnownGrids grids;
    // The grid starts with other values, so a default found after the load must have been written
    // by it and is not just an untouched cell.
    grids.FillKnown();

    const ExchangeResult result = GoodsBaseFile::Load(grids.SGBase, path);

    QVERIFY(result.ok);
    for (int item = 1; item <= 6000; ++item) {
        // Items without an entry in the row's map are compared with defaultRow(), so a value
        // landing in a wrong item fails too.
        QCOMPARE(Row(grids.SGBase, item), rows.value(item, defaultRow()));
        QCOMPARE(grids.SGBase.Cells(0, item), QString::number(item));
    }
    // A name that did not exist is created empty.
    QVERIFY(QFileInfo::exists(path));
    if (!exists)
        QCOMPARE(QFileInfo(path).size(), 0);
}

void TestGoodsBaseFile::saveOverExistingFileKeepsForeignSectionsInPlace()
{
    const QString path = m_folder.filePath(u"existing.dbtarn"_s);
    // The old price key is in lower case: the save has to recognise it, replace 9.99 and keep the
    // key's spelling instead of adding a second key.
    QVERIFY(WriteBytes(path, Windows1251::encode(u"[Заметки]\r\nавтор=Иванов\r\n\r\n"
                                                 "[ТОВАР_#1]\r\nСвой ключ=1\r\nцена=9.99\r\n\r\n"
                                                 "[Хвост]\r\nx=y\r\n"_s)));
    KnownGrids grids;
    grids.FillKnown();

    QVERIFY(GoodsBaseFile::Save(grids.SGBase, path).ok);

    // Item 1 keeps its own key and the price's place; the missing keys follow
    // it in their order; the new sections come after the foreign ones.
    const QByteArray golden = ReadBytes(ExchangeData(u"golden/golden.dbtarn"_s));
    // Items from 2 on are new to this file, so their part must equal the golden file from the
    // header of item 2 to its end. That header must exist there: indexOf() would otherwise return
    // -1, which sliced() does not accept.
    const QByteArray expected =
        Windows1251::encode(u"[Заметки]\r\nавтор=Иванов\r\n\r\n"
                            "[ТОВАР_#1]\r\nСвой ключ=1\r\nцена=25.50\r\n"
                            "Наименование=Хлеб «Бородинский»\r\nТип шрифта=Узкий\r\n"
                            "Штрих-код=4600000000017\r\nОтдел/Услуга=1\r\n\r\n"
                            "[Хвост]\r\nx=y\r\n\r\n"_s) +
        golden.sliced(golden.indexOf(Windows1251::encode(u"[ТОВАР_#2]")));
    VerifySameBytes(ReadBytes(path), expected);
}

void TestGoodsBaseFile::unreadableFileLeavesGridUnchanged()
{
    KnownGrids grids;
    grids.FillKnown();
    const QList<QString> before = Snapshot(grids.SGBase);

    // The folder's own path serves as the unreadable file: it exists, but its contents cannot be
    // read as a file's.
    const ExchangeResult result = GoodsBaseFile::Load(grids.SGBase, m_folder.path());

    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(m_folder.path())),
             qPrintable(result.message));
    QCOMPARE(Snapshot(grids.SGBase), before);
}

void TestGoodsBaseFile::failedSaveKeepsPreviousFile_data()
{
    AddSaveFailureRows();
}

void TestGoodsBaseFile::failedSaveKeepsPreviousFile()
{
    QFETCH(SaveFailure, failure);
    KnownGrids grids;
    grids.FillKnown();
    // The helper receives the save as a function of the path, so the same failure rows can serve
    // other formats. The lambda holds the grid by reference, which is valid because grids outlives
    // the call.
    VerifySaveFailure(failure, u"goods.dbtarn"_s, [&grids](const QString& path) {
        return GoodsBaseFile::Save(grids.SGBase, path);
    });
}

QTEST_GUILESS_MAIN(TestGoodsBaseFile)
#include "tst_goodsbasefile.moc"
