// SPDX-License-Identifier: GPL-3.0-or-later
// The changed-only write against kktsim on a pseudo-terminal: what goes on the
// line (kktsim's trace), what the register then holds, and what the snapshot
// says after a stop.
#include "GoodsFixture.h"
#include "RegisterRequest.h"
#include "RegisterRig.h"
#include "params/GoodsSchema.h"
#include "params/TransferTracker.h"
#include "snapshot/ChangedGoodsWrite.h"
#include "snapshot/GoodsItemsSection.h"
#include "snapshot/GoodsSnapshotKeeper.h"
#include "snapshot/ItemRanges.h"
#include "snapshot/SpotCheck.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts a register and its snapshot into the same state before each test: init starts the simulator
// and writes the whole base through the snapshot keeper. The tests then alter a grid of their own
// and take it through Compare, Check and Write, in that order. Results are judged by the frames
// the simulator received, by reading the base back and by a second comparison with the snapshot.
// The snapshot outlives a restart of the register, which one test relies on.
constexpr int kItems = GoodsSchema::kItemCount;
// Fixed, so that the spot check can be repeated with the same choice of items.
constexpr quint32 kSeed = 27;

QList<int> allItems()
{
    return ItemRanges::Span(1, kItems);
}

// A base with every item filled, as a shop's is.
void fillBase(GoodsFixture& fixture)
{
    // Item 500 gets barcode 4600000000500, price 1.00 and department 4. Prices stay between 1.00
    // and 500.00, so a price of 999 and some kopecks is a change for any item.
    for (int item = 1; item <= kItems; ++item)
        fixture.SetItem(item,
                        {u"ТОВАР %1"_s.arg(item), u"Узкий"_s, QString::number(4600000000000 + item),
                         u"%1.00"_s.arg(item % 500 + 1), QString::number(item % 16)});
}

// The base with 50 prices and 3 names changed, spread over it.
QList<int> changedBase(GoodsFixture& fixture)
{
    fillBase(fixture);
    QList<int> changed;
    // Items 7, 120, 233 and so on up to 5883. The first 50 get prices from 999.10 to 999.59; the
    // last three, 5657, 5770 and 5883, get new names.
    for (int i = 0; i < 53; ++i) {
        const int item = 7 + i * 113;
        const int column = i < 50 ? GoodsSchema::GridColumn::Price : GoodsSchema::GridColumn::Name;
        fixture.Goods.SetCells(column, item,
                               i < 50 ? u"999.%1"_s.arg(i % 90 + 10) : u"НОВОЕ %1"_s.arg(i));
        changed.append(item);
    }
    // In ascending order, so tests can compare it directly with the change list and with the order
    // of writing.
    return changed;
}

// Compared and spot-checked without a problem.
bool checked(ChangedGoodsWrite& write, const StringGridModel& grid)
{
    // The problem is asked for separately, because a check whose reads went well succeeds even if
    // the contents differ.
    return write.Compare(grid) && write.Check(kSeed).Succeeded() && write.Problem().isEmpty();
}

} // namespace

class TestChangedGoodsWrite final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void writesOnlyTheChangedItemsAfterTheSpotCheck();
    void anotherRegisterIsFoundBeforeAnythingIsWritten();
    void undoBringsBackWhatTheWriteChanged();
    void stoppedWriteLeavesTheRestForTheNext();
    void failedWriteLeavesTheItemInFlightUnknown();

private:
    // Writes the whole base from the fixture through a session, as the goods
    // tab's "Записать в ККТ" does, keeping the snapshot.
    void writeWhole(GoodsFixture& fixture);
    ChangedGoodsWrite changedWrite(TransferSession::ShowRun showRun = {});
    // Port and register number are the whole key, so a restarted register with the same two meets
    // the old snapshot.
    SnapshotKey key() { return {m_rig.settings().Port.Name, m_rig.settings().NumKKT}; }
    // The register's base, read whole.
    void readWhole(GoodsFixture& read);

    QTemporaryDir m_dataHome;
    RegisterRig m_rig;
    // The base as init writes it. Tests change grids of their own, so this one can serve as the
    // state to return to.
    GoodsFixture m_fixture;
};

void TestChangedGoodsWrite::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    // The snapshots of this test's registers and no one else's.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
    fillBase(m_fixture);
}

void TestChangedGoodsWrite::init()
{
    QStringList options;
    // The simulator takes the refusal as a start option, so init has to know which test is coming.
    if (QTest::currentTestFunction() == "failedWriteLeavesTheItemInFlightUnknown"_ba) {
        // The register refuses from the 21st write of the changed items on,
        // after the whole base and the spot check.
        const int request = kItems + SpotCheck::kRandomItems + 2 + 21;
        // The count covers one request per item of the whole write, then the reads of the spot
        // check, then 20 writes that still succeed.
        options = {u"--status"_s, u"1"_s, u"--status-from"_s, QString::number(request)};
    }
    QVERIFY(m_rig.start(options, 3500, 42));
    writeWhole(m_fixture);
}

void TestChangedGoodsWrite::cleanup()
{
    QVERIFY(m_rig.stop());
}

void TestChangedGoodsWrite::writeWhole(GoodsFixture& fixture)
{
    StringGridModel& goods = fixture.Goods;
    TransferSession session([](TransferTracker&, int, int) {});
    GoodsItemsSection section(
        m_rig.link(), m_rig.connection(), [](int) {}, goods, allItems());
    // Made before the run, and handed its outcome afterwards to keep the snapshot.
    GoodsSnapshotKeeper keeper(key(), allItems(), KktMode::Write);
    const TransferOutcome outcome =
        session.Run(section, {int(TarnGrid::Goods), KktMode::Write, 1, kItems}, false);
    QVERIFY(outcome.Succeeded());
    QVERIFY(keeper.AfterRun(goods, outcome).ok);
}

ChangedGoodsWrite TestChangedGoodsWrite::changedWrite(TransferSession::ShowRun showRun)
{
    // Calling an empty std::function throws, so the default is replaced by a function that does
    // nothing.
    if (!showRun)
        showRun = [](TransferTracker&, int, int) {};
    return ChangedGoodsWrite(m_rig.link(), m_rig.connection(), key(), std::move(showRun),
                             [](int) {});
}

// Reads over the line and not from the snapshot, so it shows what the register really holds.
void TestChangedGoodsWrite::readWhole(GoodsFixture& read)
{
    TransferSession session([](TransferTracker&, int, int) {});
    GoodsItemsSection section(
        m_rig.link(), m_rig.connection(), [](int) {}, read.Goods, allItems());
    QVERIFY(
        session.Run(section, {int(TarnGrid::Goods), KktMode::Read, 1, kItems}, false).Succeeded());
}

void TestChangedGoodsWrite::writesOnlyTheChangedItemsAfterTheSpotCheck()
{
    GoodsFixture grid;
    const QList<int> changed = changedBase(grid);
    // Leaves the frames of init's whole write out of the counts.
    const qsizetype before = m_rig.sim().rxFrames().size();

    ChangedGoodsWrite write = changedWrite();
    QVERIFY2(write.Compare(grid.Goods), qPrintable(write.Problem()));
    QCOMPARE(write.Changes().Numbers(), changed);
    QCOMPARE(write.Changes().CountsText(),
             u"цена: 50, наименование: 3, штрих-код: 0, новые: 0, очищаемые: 0"_s);
    QVERIFY(write.Check(kSeed).Succeeded());
    QCOMPARE(write.Problem(), QString());
    const std::optional<TransferOutcome> outcome = write.Write(grid.Goods, false);
    QVERIFY2(outcome && outcome->Succeeded(), qPrintable(write.Problem()));

    const QList<QByteArray> sent = m_rig.sim().rxFrames().mid(before);
    QCOMPARE(GoodsReadCount(sent), SpotCheck::kRandomItems + 2);
    // One frame per changed item. The exact total also shows that Compare sent nothing, as it was
    // called after the count was taken.
    QCOMPARE(sent.size(), SpotCheck::kRandomItems + 2 + 53);
    // The reads all come first: nothing is written before the check passed.
    QCOMPARE(GoodsReadCount(sent.first(SpotCheck::kRandomItems + 2)), SpotCheck::kRandomItems + 2);
    QCOMPARE(WrittenGoodsItems(sent), changed);

    GoodsFixture held;
    readWhole(held);
    for (int item = 1; item <= kItems; ++item)
        QCOMPARE(held.Item(item), grid.Item(item));
    // The snapshot knows it: nothing is left to write.
    ChangedGoodsWrite again = changedWrite();
    QVERIFY(again.Compare(grid.Goods));
    QCOMPARE(again.Changes().Numbers(), QList<int>());
}

void TestChangedGoodsWrite::anotherRegisterIsFoundBeforeAnythingIsWritten()
{
    // The same port and number, but a register that holds another base: one
    // just cleared.
    QVERIFY(m_rig.stop());
    // Started without the whole write that init does, while the snapshot of the first register is
    // still there.
    QVERIFY(m_rig.start({}, 3500, 42));
    GoodsFixture grid;
    changedBase(grid);

    ChangedGoodsWrite write = changedWrite();
    QVERIFY(write.Compare(grid.Goods));
    // The reads themselves succeed; the difference is reported through Problem() and not as a
    // failed transfer.
    QVERIFY(write.Check(kSeed).Succeeded());
    QCOMPARE(write.Problem(), u"Содержимое ККТ отличается от сохранённого снимка: товар 1"_s);
    const QList<QByteArray> sent = m_rig.sim().rxFrames();
    // The new simulator counts from zero, so these are its frames from the start, and they are all
    // reads.
    QCOMPARE(sent.size(), SpotCheck::kRandomItems + 2);
    QCOMPARE(GoodsReadCount(sent), sent.size());
}

void TestChangedGoodsWrite::undoBringsBackWhatTheWriteChanged()
{
    GoodsFixture grid;
    const QList<int> changed = changedBase(grid);
    ChangedGoodsWrite write = changedWrite();
    QVERIFY(checked(write, grid.Goods));
    QVERIFY(write.Write(grid.Goods, false)->Succeeded());
    const qsizetype before = m_rig.sim().rxFrames().size();

    GoodsFixture target;
    ChangedGoodsWrite undo = changedWrite();
    // CompareUndo has to supply the old contents in target, which starts with just a few items
    // filled; the write below takes its cells from there.
    QVERIFY2(undo.CompareUndo(target.Goods), qPrintable(undo.Problem()));
    QCOMPARE(undo.Changes().Numbers(), changed);
    QVERIFY(undo.Check(kSeed).Succeeded());
    QCOMPARE(undo.Problem(), QString());
    // The true asks for the written items to be read back, which adds 53 reads and lets
    // Differences be checked.
    const std::optional<TransferOutcome> outcome = undo.Write(target.Goods, true);
    QVERIFY2(outcome && outcome->Succeeded(), qPrintable(undo.Problem()));
    QCOMPARE(outcome->Differences->size(), std::size_t(0));

    const QList<QByteArray> sent = m_rig.sim().rxFrames().mid(before);
    QCOMPARE(WrittenGoodsItems(sent), changed);
    // Spot check, then the written items read back.
    QCOMPARE(GoodsReadCount(sent), SpotCheck::kRandomItems + 2 + 53);
    GoodsFixture held;
    readWhole(held);
    for (int item = 1; item <= kItems; ++item)
        QCOMPARE(held.Item(item), m_fixture.Item(item));
}

void TestChangedGoodsWrite::stoppedWriteLeavesTheRestForTheNext()
{
    GoodsFixture grid;
    const QList<int> changed = changedBase(grid);
    ChangedGoodsWrite write = changedWrite([](TransferTracker& tracker, int, int) {
        tracker.SetPositionReport([&tracker](const TransferTracker::Position& position) {
            // The stop is requested from within the run, once 20 items are done; 33 of the 53
            // remain.
            if (position.RowsDone == 20)
                tracker.RequestStop();
        });
    });
    QVERIFY(checked(write, grid.Goods));
    // Taken after the spot check, so just the frames of the write follow.
    const qsizetype before = m_rig.sim().rxFrames().size();
    const std::optional<TransferOutcome> outcome = write.Write(grid.Goods, false);
    QVERIFY(outcome && outcome->Failure && outcome->Failure->Stopped);
    QCOMPARE(outcome->RowsDone, 20);
    QCOMPARE(WrittenGoodsItems(m_rig.sim().rxFrames().mid(before)), changed.first(20));

    ChangedGoodsWrite next = changedWrite();
    QVERIFY(next.Compare(grid.Goods));
    QCOMPARE(next.Changes().Numbers(), changed.mid(20));
    // 50 changed prices less the 20 written leave 30; the names come last and are untouched.
    QCOMPARE(next.Changes().CountsText(),
             u"цена: 30, наименование: 3, штрих-код: 0, новые: 0, очищаемые: 0"_s);
}

void TestChangedGoodsWrite::failedWriteLeavesTheItemInFlightUnknown()
{
    GoodsFixture grid;
    const QList<int> changed = changedBase(grid);
    ChangedGoodsWrite write = changedWrite();
    QVERIFY(checked(write, grid.Goods));
    const std::optional<TransferOutcome> outcome = write.Write(grid.Goods, false);
    QVERIFY(outcome && outcome->Failure && !outcome->Failure->Stopped);
    QCOMPARE(outcome->Failure->Code, 1);
    QCOMPARE(outcome->RowsDone, 20);
    // The item named is the refused one: changed[20] is 7 + 20 * 113 = 2267.
    QCOMPARE(outcome->FailureMessage,
             u"Внимание!\r\nОшибка (1) при записи базы. Товар номер %1 !"_s.arg(changed[20]));

    ChangedGoodsWrite next = changedWrite();
    QVERIFY(next.Compare(grid.Goods));
    QCOMPARE(next.Changes().Numbers(), changed.mid(20));
    // The refused item was sent but not confirmed, so the snapshot no longer vouches for its
    // contents.
    QCOMPARE(next.Changes().Items().front().Kind, GoodsChangeList::ItemKind::Unknown);
    // 29 prices and not 30, since the unknown item is listed but not counted as a price change: 33
    // items, 32 counted.
    QCOMPARE(next.Changes().CountsText(),
             u"цена: 29, наименование: 3, штрих-код: 0, новые: 0, очищаемые: 0"_s);
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestChangedGoodsWrite)
#include "tst_changedgoodswrite.moc"
