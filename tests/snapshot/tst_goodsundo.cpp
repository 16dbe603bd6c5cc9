// SPDX-License-Identifier: GPL-3.0-or-later
#include "GoodsFixture.h"
#include "exchange/files/GoodsBaseFile.h"
#include "params/GoodsSchema.h"
#include "snapshot/GoodsChangeList.h"
#include "snapshot/GoodsSnapshot.h"
#include "snapshot/GoodsUndo.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Tests taking back a write to the register. GoodsUndo::Save() stores the overwritten items from
// the snapshot made before the write, Load() reads them back for the same register, and ApplyTo()
// puts them into a grid, from which a changed-only write can restore them. The tests share only
// the temporary folder and use different file names in it.
class TestGoodsUndo final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_folder.isValid()); }
    void undoBringsBackTheOverwrittenItems();
    void unknownItemsCannotBeBroughtBack();
    void undoFileOpensAsGoodsBase();
    void loadRefusesWhatItCannotUse_data();
    void loadRefusesWhatItCannotUse();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

// A changed-only write of the grid the undo makes from the snapshot after the
// write changes exactly the items the write changed, back to what they were.
void TestGoodsUndo::undoBringsBackTheOverwrittenItems()
{
    const GoodsFixture before;
    const GoodsSnapshot snapshotBefore(before.Key, before.Goods);
    GoodsFixture written;
    written.SetItem(2, {u"КЕФИР"_s, u"Узкий"_s, QString(), u"60.00"_s, u"2"_s});
    written.SetItem(50, {u"Новый"_s, u"Узкий"_s, QString(), u"5.00"_s, u"0"_s});
    const QList<int> items = GoodsChangeList(snapshotBefore, written.Goods).Numbers();
    QCOMPARE(items, QList<int>({2, 50}));
    const QString file = path(u"undo.dbtarn"_s);
    // The snapshot from before the write is the source, because the one made after it no longer
    // holds the old cells of items 2 and 50.
    QVERIFY(GoodsUndo::Save(snapshotBefore, items, file).ok);

    // Meanwhile the register took item 3 by a whole write of its own.
    written.SetItem(3, {u"ТВОРОГ"_s, u"Узкий"_s, QString(), u"90.00"_s, u"0"_s});
    const GoodsSnapshot snapshotAfter(written.Key, written.Goods);
    QString problem;
    const std::optional<GoodsUndo> undo = GoodsUndo::Load(file, written.Key, problem);
    QVERIFY2(undo, qPrintable(problem));
    QCOMPARE(undo->Items(), items);
    GoodsFixture target;
    // Brings the grid level with the register after both writes, so the later comparison with
    // snapshotAfter shows only what ApplyTo() changes.
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item)
        target.SetItem(item, GoodsFixture::ItemOf(snapshotAfter.Goods(), item));
    undo->ApplyTo(target.Goods);

    QCOMPARE(GoodsChangeList(snapshotAfter, target.Goods).Numbers(), items);
    QCOMPARE(target.Item(2), before.Item(2));
    QCOMPARE(target.Item(50), before.Item(50));
    QCOMPARE(target.Item(3), written.Item(3));
}

void TestGoodsUndo::unknownItemsCannotBeBroughtBack()
{
    const GoodsFixture before;
    GoodsSnapshot snapshot(before.Key, before.Goods);
    snapshot.SetKnown(7, false);
    const QString file = path(u"unknown.dbtarn"_s);
    // The contents of item 7 are not known, so it drops out, while the save still succeeds and
    // items 2 and 9 can be undone.
    QVERIFY(GoodsUndo::Save(snapshot, {2, 7, 9}, file).ok);
    QString problem;
    const std::optional<GoodsUndo> undo = GoodsUndo::Load(file, before.Key, problem);
    QVERIFY2(undo, qPrintable(problem));
    QCOMPARE(undo->Items(), QList<int>({2, 9}));
}

void TestGoodsUndo::undoFileOpensAsGoodsBase()
{
    const GoodsFixture before;
    const QString file = path(u"opened.dbtarn"_s);
    QVERIFY(GoodsUndo::Save(GoodsSnapshot(before.Key, before.Goods), {1, 2}, file).ok);
    GoodsFixture opened;
    // Spoils items inside and outside the undo list of 1 and 2. That 3 and 6000 also come back
    // shows that the file holds the full goods grid, not just the items to undo.
    for (const int item : {1, 2, 3, 6000})
        opened.SetItem(item, {u"?"_s, u"Широкий"_s, u"1"_s, u"1.00"_s, u"1"_s});
    QVERIFY(GoodsBaseFile::Load(opened.Goods, file).ok);
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item)
        QCOMPARE(opened.Item(item), before.Item(item));
}

void TestGoodsUndo::loadRefusesWhatItCannotUse_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<SnapshotKey>("key");
    QTest::addColumn<QString>("problem");
    QTest::newRow("none") << u"none.dbtarn"_s << SnapshotKey{u"COM5"_s, 1234}
                          << u"Нет записи, которую можно отменить (порт COM5, номер ККТ 1234)"_s;
    QTest::newRow("another register")
        << u"saved.dbtarn"_s << SnapshotKey{u"COM5"_s, 77}
        << u"Снимок содержимого ККТ %1 сделан для другой ККТ (порт COM5, номер ККТ 1234)"_s;
    // The port and number fit, but a snapshot without an undo list is not accepted and is reported
    // as damaged.
    QTest::newRow("a snapshot, not an undo") << u"snapshot.dbtarn"_s << SnapshotKey{u"COM5"_s, 1234}
                                             << u"Снимок содержимого ККТ %1 повреждён"_s;
}

void TestGoodsUndo::loadRefusesWhatItCannotUse()
{
    QFETCH(QString, fileName);
    QFETCH(SnapshotKey, key);
    QFETCH(QString, problem);
    const GoodsFixture before;
    GoodsSnapshot snapshot(before.Key, before.Goods);
    // Both files are written anew for every row, so a row does not depend on an earlier one;
    // none.dbtarn is never made.
    QVERIFY(GoodsUndo::Save(snapshot, {2}, path(u"saved.dbtarn"_s)).ok);
    QVERIFY(snapshot.Save(path(u"snapshot.dbtarn"_s)).ok);
    const QString file = path(fileName);
    QString told;
    QVERIFY(!GoodsUndo::Load(file, key, told));
    QCOMPARE(told,
             problem.contains(u"%1"_s) ? problem.arg(QDir::toNativeSeparators(file)) : problem);
}

// No GUI is started, only a QCoreApplication. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGoodsUndo)
#include "tst_goodsundo.moc"
