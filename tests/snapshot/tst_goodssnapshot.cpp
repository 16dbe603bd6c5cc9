// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileContents.h"
#include "GoodsFixture.h"
#include "common/Windows1251.h"
#include "exchange/files/GoodsBaseFile.h"
#include "params/GoodsSchema.h"
#include "snapshot/GoodsSnapshot.h"
#include "snapshot/ItemRanges.h"
#include "snapshot/SnapshotFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Exercises the snapshot of a register's goods as a file: saving and loading it, marking items
// unknown, taking over single items, and the texts and paths around it. A GoodsSnapshot is built
// from the fixture's key and grid, written by Save() and read back by Load(), which returns
// nothing and fills in a message when it refuses. ItemRanges turns item lists into text and back,
// and SnapshotFiles forms the paths. initTestCase() has to run first, since it checks the
// temporary folder shared by the file tests and sets the application version that the record
// repeats.
class TestGoodsSnapshot final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saveThenLoadKeepsItemsUnknownsAndRecord();
    void fileIsGoodsBaseFileWithRecordSection();
    void loadRefusesWhatItCannotTrust_data();
    void loadRefusesWhatItCannotTrust();
    void takenItemsReplaceOnlyTheirRows();
    void clearedRegisterHoldsEmptyItems();
    void everyProgramFindsTheSameFiles_data();
    void everyProgramFindsTheSameFiles();
    void itemRangesRoundTrip_data();
    void itemRangesRoundTrip();
    void itemRangesSpanFromFirstToLast();
    void itemRangesRefuseWhatIsNoList_data();
    void itemRangesRefuseWhatIsNoList();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

void TestGoodsSnapshot::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Test mode moves the QStandardPaths locations away from the user's real data, so the folder
    // asked for later is not the one in daily use.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationVersion(u"2.1"_s);
}

void TestGoodsSnapshot::saveThenLoadKeepsItemsUnknownsAndRecord()
{
    GoodsFixture fixture;
    GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    // Single items, a run and the last item together cover the forms of the unknown list; item 6
    // must stay known between 5 and 7.
    for (const int item : {5, 7, 8, 9, 6000})
        snapshot.SetKnown(item, false);
    // The record holds the time as Qt::ISODate, which has no milliseconds: 12:00:05.700 is read
    // back as 12:00:05.000. The second taken off keeps this lower bound under such a time.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QString file = path(u"saved.dbtarn"_s);
    const ExchangeResult saved = snapshot.Save(file);
    QVERIFY2(saved.ok, qPrintable(saved.message));

    QString problem;
    const std::optional<GoodsSnapshot> loaded = GoodsSnapshot::Load(file, fixture.Key, problem);
    QVERIFY2(loaded, qPrintable(problem));
    QCOMPARE(loaded->Key(), fixture.Key);
    QCOMPARE(loaded->UnknownItems(), QList<int>({5, 7, 8, 9, 6000}));
    QVERIFY(loaded->IsKnown(6));
    // Item 6000 is unknown and still comes back with its cells: the mark is kept beside the
    // contents and does not erase them.
    for (const int item : {1, 2, 3, 4, 6000})
        QCOMPARE(GoodsFixture::ItemOf(loaded->Goods(), item), fixture.Item(item));
    QCOMPARE(loaded->MadeBy(), QCoreApplication::applicationName() + u" 2.1"_s);
    QCOMPARE(loaded->MadeAt(), snapshot.MadeAt());
    QVERIFY(loaded->MadeAt() >= before);
    QVERIFY(loaded->MadeAt() <= QDateTime::currentDateTimeUtc());
}

// The goods part is byte for byte what the goods base writer makes of the same
// grid; the record follows it in one section of its own that the goods base
// reader passes over.
void TestGoodsSnapshot::fileIsGoodsBaseFileWithRecordSection()
{
    GoodsFixture fixture;
    GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    snapshot.SetKnown(3, false);
    snapshot.SetKnown(4, false);
    const QString snapshotFile = path(u"record.dbtarn"_s);
    QVERIFY(snapshot.Save(snapshotFile).ok);
    // GoodsBaseFile::Save() keeps a record already in the target, as the end of this test shows,
    // so the plain copy gets a path of its own.
    const QString plainFile = path(u"plain.dbtarn"_s);
    QVERIFY(GoodsBaseFile::Save(fixture.Goods, plainFile).ok);

    const QByteArray plain = ReadBytes(plainFile);
    const QByteArray written = ReadBytes(snapshotFile);
    QVERIFY(written.startsWith(plain));
    const QString record = u"[СНИМОК ККТ]\r\nПорт=COM5\r\nНомер ККТ=1234\r\nСделан=%1\r\n"
                           "Программа=%2\r\nНеизвестные товары=3-4\r\n\r\n"_s.arg(
                               snapshot.MadeAt().toString(Qt::ISODate), snapshot.MadeBy());
    // Comparing all that follows the goods part shows that nothing comes after the record.
    QCOMPARE(Windows1251::decode(written.mid(plain.size())), record);

    StringGridModel opened(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    QVERIFY(GoodsBaseFile::Load(opened, snapshotFile).ok);
    // Items 3 and 4 are compared too: the goods base reader fills their cells although the record
    // lists them as unknown.
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item)
        QCOMPARE(GoodsFixture::ItemOf(opened, item), fixture.Item(item));
    // Saved again from the goods tab, the file keeps the record as it was.
    QVERIFY(GoodsBaseFile::Save(opened, snapshotFile).ok);
    QCOMPARE(ReadBytes(snapshotFile), written);
}

void TestGoodsSnapshot::loadRefusesWhatItCannotTrust_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("problem");
    const QByteArray item = Windows1251::encode(u"[ТОВАР_#1]\r\nНаименование=Хлеб\r\n"_s);
    const auto record = [](const QString& lines) {
        return Windows1251::encode(u"[СНИМОК ККТ]\r\n"_s + lines);
    };
    // Empty contents mean that no file is written, so this name must stay unused by the other
    // tests.
    QTest::newRow("missing")
        << u"missing.dbtarn"_s << QByteArray()
        << u"Нет сохранённого снимка содержимого ККТ (порт COM5, номер ККТ 1234)"_s;
    QTest::newRow("plain goods base")
        << u"plain.dbtarn"_s << item << u"Снимок содержимого ККТ %1 повреждён"_s;
    QTest::newRow("number not a number")
        << u"number.dbtarn"_s << item + record(u"Порт=COM5\r\nНомер ККТ=12x\r\n"_s)
        << u"Снимок содержимого ККТ %1 повреждён"_s;
    // Port and number match here, so the backward range 9-3 alone makes the file count as damaged.
    QTest::newRow("unknown items garbled")
        << u"unknown.dbtarn"_s
        << item + record(u"Порт=COM5\r\nНомер ККТ=1234\r\nНеизвестные товары=9-3\r\n"_s)
        << u"Снимок содержимого ККТ %1 повреждён"_s;
    // The message names the register found in the file, 99, and not the one asked for, 1234.
    QTest::newRow("another number")
        << u"number2.dbtarn"_s << item + record(u"Порт=COM5\r\nНомер ККТ=99\r\n"_s)
        << u"Снимок содержимого ККТ %1 сделан для другой ККТ (порт COM5, номер ККТ 99)"_s;
    QTest::newRow("another port")
        << u"port.dbtarn"_s << item + record(u"Порт=/dev/ttyUSB0\r\nНомер ККТ=1234\r\n"_s)
        << u"Снимок содержимого ККТ %1 сделан для другой ККТ (порт /dev/ttyUSB0, номер ККТ 1234)"_s;
}

void TestGoodsSnapshot::loadRefusesWhatItCannotTrust()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QString, problem);
    const QString file = path(fileName);
    if (!contents.isEmpty())
        QVERIFY(WriteBytes(file, contents));
    QString told;
    QVERIFY(!GoodsSnapshot::Load(file, GoodsFixture().Key, told));
    // %1 stands for the full path, which is known only now because the temporary folder gets its
    // name at run time. The text for a missing file has no %1, and arg() on it would print a
    // warning.
    QCOMPARE(told,
             problem.contains(u"%1"_s) ? problem.arg(QDir::toNativeSeparators(file)) : problem);
}

void TestGoodsSnapshot::takenItemsReplaceOnlyTheirRows()
{
    GoodsFixture seen;
    GoodsSnapshot snapshot(seen.Key, seen.Goods);
    GoodsFixture read;
    read.SetItem(2, {u"КЕФИР"_s, u"Узкий"_s, u"7"_s, u"60.00"_s, u"3"_s});
    read.SetItem(3, {u"СЫР ТВЁРДЫЙ"_s, u"Узкий"_s, QString(), u"500.00"_s, u"0"_s});
    snapshot.SetKnown(2, false);
    // Take() brings in item 2 from the read grid and makes it known again, so the list at the end
    // holds only 3. Item 3 differs in the read grid as well but is not taken: it keeps its old
    // cells and stays unknown.
    snapshot.Take(read.Goods, 2);
    snapshot.SetKnown(3, false);
    const QString file = path(u"partial.dbtarn"_s);
    QVERIFY(snapshot.Save(file).ok);

    QString problem;
    const std::optional<GoodsSnapshot> loaded = GoodsSnapshot::Load(file, seen.Key, problem);
    QVERIFY2(loaded, qPrintable(problem));
    QCOMPARE(GoodsFixture::ItemOf(loaded->Goods(), 1), seen.Item(1));
    QCOMPARE(GoodsFixture::ItemOf(loaded->Goods(), 2), read.Item(2));
    QCOMPARE(GoodsFixture::ItemOf(loaded->Goods(), 3), seen.Item(3));
    QCOMPARE(loaded->UnknownItems(), QList<int>{3});
}

void TestGoodsSnapshot::clearedRegisterHoldsEmptyItems()
{
    const GoodsSnapshot cleared = GoodsSnapshot::Cleared(GoodsFixture().Key);
    // An emptied item is known and is not a row of blanks: it has the narrow font, price 0.00 and
    // department 0.
    QVERIFY(cleared.UnknownItems().isEmpty());
    for (const int item : {1, 3000, 6000})
        QCOMPARE(GoodsFixture::ItemOf(cleared.Goods(), item),
                 QList<QString>({QString(), u"Узкий"_s, QString(), u"0.00"_s, u"0"_s}));
}

void TestGoodsSnapshot::everyProgramFindsTheSameFiles_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("stem");
    QTest::newRow("COM name") << u"COM5"_s << u"COM5-1234"_s;
    QTest::newRow("device path") << u"/dev/ttyUSB0"_s << u"_dev_ttyUSB0-1234"_s;
    // Slashes, backslashes and the dot each become an underscore, so the four characters before
    // COM12 give four of them.
    QTest::newRow("Windows device") << u"\\\\.\\COM12"_s << u"____COM12-1234"_s;
}

void TestGoodsSnapshot::everyProgramFindsTheSameFiles()
{
    QFETCH(QString, port);
    QFETCH(QString, stem);
    const SnapshotKey key{port, 1234};
    // GenericDataLocation does not depend on the application name, as AppDataLocation does, so
    // programs with different names meet in one folder.
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(u"kktprog/snapshots"_s);
    // The name is global to the process and goes into MadeBy(), so it is put back after the loop.
    const QString program = QCoreApplication::applicationName();
    for (const QString& name : {u"kktprog"_s, u"kktctl"_s}) {
        QCoreApplication::setApplicationName(name);
        QCOMPARE(SnapshotFiles::Folder(), folder);
        QCOMPARE(SnapshotFiles::SnapshotPath(key), folder + u'/' + stem + u".dbtarn"_s);
        QCOMPARE(SnapshotFiles::UndoPath(key), folder + u'/' + stem + u"-undo.dbtarn"_s);
    }
    QCoreApplication::setApplicationName(program);
}

void TestGoodsSnapshot::itemRangesRoundTrip_data()
{
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<int>() << QString();
    QTest::newRow("one") << QList<int>{17} << u"17"_s;
    QTest::newRow("runs and singles")
        << QList<int>{1, 2, 3, 7, 9, 10, 11, 12, 6000} << u"1-3,7,9-12,6000"_s;
    QTest::newRow("pair") << QList<int>{4, 5} << u"4-5"_s;
}

void TestGoodsSnapshot::itemRangesRoundTrip()
{
    QFETCH(QList<int>, items);
    QFETCH(QString, text);
    QCOMPARE(ItemRanges::ToText(items), text);
    // An empty text gives an empty list, which is a valid result and differs from the std::nullopt
    // of a refusal.
    QCOMPARE(ItemRanges::FromText(text, GoodsSchema::kItemCount), items);
}

void TestGoodsSnapshot::itemRangesSpanFromFirstToLast()
{
    // Both ends belong to the span.
    QCOMPARE(ItemRanges::Span(4, 6), QList<int>({4, 5, 6}));
    QCOMPARE(ItemRanges::Span(9, 9), QList<int>{9});
    QCOMPARE(ItemRanges::Span(1, GoodsSchema::kItemCount).size(), GoodsSchema::kItemCount);
}

void TestGoodsSnapshot::itemRangesRefuseWhatIsNoList_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << u"0"_s;
    // Numbers run from 1 to 6000. A run that goes over the top is refused whole, not cut to
    // 5990-6000.
    QTest::newRow("beyond the base") << u"5990-6001"_s;
    QTest::newRow("backwards") << u"9-3"_s;
    QTest::newRow("descending") << u"5,3"_s;
    QTest::newRow("twice") << u"3,3"_s;
    // Each number must be greater than the one before it, and 4 already lies inside 1-5.
    QTest::newRow("overlapping") << u"1-5,4"_s;
    QTest::newRow("negative") << u"-4"_s;
    QTest::newRow("three ends") << u"1-2-3"_s;
    // An empty part between commas is an error even though a wholly empty text is not.
    QTest::newRow("empty run") << u"1,,2"_s;
    QTest::newRow("letters") << u"1,x"_s;
}

void TestGoodsSnapshot::itemRangesRefuseWhatIsNoList()
{
    QFETCH(QString, text);
    QCOMPARE(ItemRanges::FromText(text, GoodsSchema::kItemCount), std::nullopt);
}

QTEST_GUILESS_MAIN(TestGoodsSnapshot)
#include "tst_goodssnapshot.moc"
