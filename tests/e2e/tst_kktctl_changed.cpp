// SPDX-License-Identifier: GPL-3.0-or-later
// kktctl goods write --changed and goods undo, run as a process against kktsim
// on a pseudo-terminal: what goes on the line (kktsim's trace) and what the
// register then holds.

#include "KktSimProcess.h"
#include "RegisterRequest.h"
#include "ToolProcess.h"
#include "exchange/common/GoodsGrid.h"
#include "exchange/files/GoodsBaseFile.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kItems = GoodsSchema::kItemCount;
// Reads of goods items that kktctl makes before a --changed write, to see that the register still
// holds what the saved snapshot says. A dry run makes them too.
constexpr int kSpotChecks = 18;
// Exit code when the register does not match the snapshot; nothing is written then.
constexpr int kDiffers = 100;
constexpr int kUsageError = 64;

} // namespace

// QtTest calls init before each test function and each data row, so every one meets a freshly
// started kktsim. Outside commandLine, init first writes m_base whole, which gives the register
// and kktctl's saved snapshot the same contents; the tests then judge --changed and undo by the
// frames that follow and by reading the register back.
class KktctlChangedTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void writesTheChangesAndTakesThemBack();
    void anotherRegisterGetsNothing();
    void itemWrittenByHandIsWrittenAgain();
    void commandLine_data();
    void commandLine();

private:
    ToolRun kktctl(const QStringList& arguments) const;
    // A goods base file: every item filled; with changes, 50 prices and 3 names
    // otherwise. The changed items, in order.
    QList<int> writeBase(const QString& file, bool changed) const;
    // The register's goods as a read of the whole base gives them.
    QList<QString> registerGoods();
    static QList<QString> fileGoods(const QString& file);

    QTemporaryDir m_dir;
    // One object for the whole class, stopped and started again between tests; rxFrames counts
    // from zero after a start.
    KktSimProcess m_sim{QStringLiteral(KKT_BIN_DIR)};
    QString m_base;
    QString m_changedBase;
    QList<int> m_changed;
};

void KktctlChangedTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must precede the first kktctl run: the child takes its data folder from the environment, so
    // its snapshots land in the temporary folder and not in the user's own.
    qputenv("XDG_DATA_HOME", m_dir.filePath(u"data"_s).toLocal8Bit());
    m_base = m_dir.filePath(u"base.dbtarn"_s);
    m_changedBase = m_dir.filePath(u"changed.dbtarn"_s);
    writeBase(m_base, false);
    m_changed = writeBase(m_changedBase, true);
}

void KktctlChangedTest::init()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorString()));
    // The _ba literal makes this a comparison of text; two plain char pointers would be compared
    // as addresses. The command line rows need an untouched line, as they expect no frames at all.
    if (QTest::currentTestFunction() == "commandLine"_ba)
        return;
    const ToolRun whole = kktctl({u"goods"_s, u"write"_s, m_base});
    QVERIFY2(whole.exitCode == 0, qPrintable(whole.err));
}

// Runs after a failed test as well, so the next init does not meet a simulator still running.
void KktctlChangedTest::cleanup()
{
    QVERIFY(m_sim.stop());
}

// Every run names the same port and number 7, which lets anotherRegisterGetsNothing put a
// different register behind the same address.
ToolRun KktctlChangedTest::kktctl(const QStringList& arguments) const
{
    return runTool(QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s,
                   QStringList{u"--port"_s, m_sim.linkPath(), u"--kkt"_s, u"7"_s} + arguments,
                   120000);
}

QList<int> KktctlChangedTest::writeBase(const QString& file, bool changed) const
{
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    GoodsGrid::Reset(goods);
    QList<int> items;
    for (int item = 1; item <= kItems; ++item) {
        goods.SetCells(1, item, u"ТОВАР %1"_s.arg(item));
        goods.SetCells(3, item, QString::number(4600000000000 + item));
        // Prices run from 1.00 to 500.00, so no original price can equal a changed one of 777.xx.
        // Item 11 gets 12.00, the old price the preview shows.
        goods.SetCells(4, item, u"%1.00"_s.arg(item % 500 + 1));
    }
    for (int i = 0; changed && i < 53; ++i) {
        // Items 11, 120, 229 and so on up to 5679: distinct and ascending, so the returned list is
        // also the order in which the writes are expected.
        const int item = 11 + i * 109;
        // The first 50 get prices 777.10 to 777.59, where i + 10 keeps two decimals; the last
        // three, from item 5461 on, get a new name and keep their price.
        goods.SetCells(i < 50 ? 4 : 1, item,
                       i < 50 ? u"777.%1"_s.arg(i + 10) : u"ИНОЕ %1"_s.arg(i));
        items.append(item);
    }
    const ExchangeResult saved = GoodsBaseFile::Save(goods, file);
    // QVERIFY returns without a value, so it cannot stand in a function that returns a list.
    if (!saved.ok)
        qFatal("%s", qPrintable(saved.message));
    return items;
}

// Flattens the grid item by item, leaving out column 0. Index i of a mismatch belongs to item i /
// (Count - 1) + 1.
QList<QString> KktctlChangedTest::fileGoods(const QString& file)
{
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    GoodsBaseFile::Load(goods, file);
    QList<QString> cells;
    for (int item = 1; item <= kItems; ++item) {
        for (int column = 1; column < GoodsSchema::GridColumn::Count; ++column)
            cells.append(goods.Cells(column, item));
    }
    return cells;
}

QList<QString> KktctlChangedTest::registerGoods()
{
    const QString file = m_dir.filePath(u"read.dbtarn"_s);
    // The first test calls this twice; without the removal the second result could rest on the
    // first one's file.
    QFile::remove(file);
    const ToolRun read = kktctl({u"goods"_s, u"read"_s, file});
    // The error text becomes the only element, so the failing QCOMPARE shows why the read failed.
    if (read.exitCode != 0)
        return {read.err};
    return fileGoods(file);
}

void KktctlChangedTest::writesTheChangesAndTakesThemBack()
{
    // The whole write in init has already left frames, so each stage looks only at those after its
    // own mark.
    qsizetype before = m_sim.rxFrames().size();
    const ToolRun dryRun =
        kktctl({u"goods"_s, u"write"_s, m_changedBase, u"--changed"_s, u"--dry-run"_s});
    QVERIFY2(dryRun.exitCode == 0, qPrintable(dryRun.err));
    const QStringList preview = dryRun.out.split(u'\n');
    QCOMPARE(preview.value(0), u"Будет записано товаров: 53"_s);
    QCOMPARE(preview.value(1),
             u"цена: 50, наименование: 3, штрих-код: 0, новые: 0, очищаемые: 0"_s);
    QCOMPARE(preview.value(2), u"товар 11: цена «12.00» → «777.10»"_s);
    QCOMPARE(preview.value(22), u"и ещё товаров: 33"_s);
    QList<QByteArray> sent = m_sim.rxFrames().mid(before);
    QCOMPARE(sent.size(), kSpotChecks);
    QCOMPARE(GoodsReadCount(sent), kSpotChecks);

    before = m_sim.rxFrames().size();
    const ToolRun written = kktctl({u"goods"_s, u"write"_s, m_changedBase, u"--changed"_s});
    QVERIFY2(written.exitCode == 0, qPrintable(written.err));
    QVERIFY(written.out.endsWith(u"written: goods 53\n"_s));
    sent = m_sim.rxFrames().mid(before);
    // One frame for each changed item after the spot checks. The next comparison pins the order:
    // the checks are over before the first write.
    QCOMPARE(sent.size(), kSpotChecks + 53);
    QCOMPARE(GoodsReadCount(sent.first(kSpotChecks)), kSpotChecks);
    QCOMPARE(WrittenGoodsItems(sent), m_changed);
    QCOMPARE(registerGoods(), fileGoods(m_changedBase));

    before = m_sim.rxFrames().size();
    const ToolRun undone = kktctl({u"goods"_s, u"undo"_s, u"--verify"_s});
    QVERIFY2(undone.exitCode == 0, qPrintable(undone.err));
    sent = m_sim.rxFrames().mid(before);
    QCOMPARE(WrittenGoodsItems(sent), m_changed);
    // The 18 spot checks and, for --verify, one read back of each of the 53 restored items.
    QCOMPARE(GoodsReadCount(sent), kSpotChecks + 53);
    QCOMPARE(registerGoods(), fileGoods(m_base));
}

void KktctlChangedTest::anotherRegisterGetsNothing()
{
    // Another register on the same port under the same number: a fresh kktsim.
    QVERIFY(m_sim.stop());
    // The snapshot from init is still on disk, but this register has not had m_base written to it,
    // so item 1 already disagrees.
    QVERIFY(m_sim.start());
    const ToolRun run = kktctl({u"goods"_s, u"write"_s, m_changedBase, u"--changed"_s});
    QCOMPARE(run.exitCode, kDiffers);
    QCOMPARE(run.err, u"kktctl: Содержимое ККТ отличается от сохранённого снимка: товар 1\n"_s);
    QCOMPARE(run.out, QString());
    QCOMPARE(WrittenGoodsItems(m_sim.rxFrames()), QList<int>());
    // Every frame sent is a read, so the refusal came before any write.
    QCOMPARE(GoodsReadCount(m_sim.rxFrames()), m_sim.rxFrames().size());
}

void KktctlChangedTest::itemWrittenByHandIsWrittenAgain()
{
    // write-item goes past the snapshot, so item 100 becomes unknown. It is counted for writing
    // even though m_base is what the register got before, and none of the five kinds of change
    // claims it.
    QCOMPARE(kktctl({u"write-item"_s, u"100"_s, u"--price"_s, u"5"_s}).exitCode, 0);
    const ToolRun dryRun = kktctl({u"goods"_s, u"write"_s, m_base, u"--changed"_s, u"--dry-run"_s});
    QVERIFY2(dryRun.exitCode == 0, qPrintable(dryRun.err));
    QCOMPARE(dryRun.out, u"Будет записано товаров: 1\n"
                         "цена: 0, наименование: 0, штрих-код: 0, новые: 0, очищаемые: 0\n"
                         "товар 100: содержимое в ККТ неизвестно\n"_s);
}

// The files named here are not created, so the complaint has to come from the arguments and not
// from opening a file.
void KktctlChangedTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("dry run alone")
        << QStringList{u"goods"_s, u"write"_s, u"f.dbtarn"_s, u"--dry-run"_s}
        << u"--dry-run goes with --changed"_s;
    QTest::newRow("changed with a range")
        << QStringList{u"goods"_s,     u"write"_s,   u"f.dbtarn"_s,
                       u"--changed"_s, u"--range"_s, u"1-5"_s}
        << u"--changed compares the whole goods base: it does not go with --range"_s;
    QTest::newRow("changed without goods") << QStringList{u"config"_s,    u"write"_s,  u"f.conf"_s,
                                                          u"--changed"_s, u"--only"_s, u"cliche"_s}
                                           << u"--changed needs the goods section in --only"_s;
    QTest::newRow("undo with a file")
        << QStringList{u"goods"_s, u"undo"_s, u"f.dbtarn"_s}
        << u"goods takes convert IN OUT, write FILE, read FILE or undo"_s;
    QTest::newRow("changed on a read")
        << QStringList{u"goods"_s, u"read"_s, u"f.dbtarn"_s, u"--changed"_s}
        << u"--changed does not go with goods read"_s;
}

void KktctlChangedTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const ToolRun run = kktctl(arguments);
    QCOMPARE(run.exitCode, kUsageError);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QCOMPARE(m_sim.rxFrames().size(), 0);
}

QTEST_GUILESS_MAIN(KktctlChangedTest)
#include "tst_kktctl_changed.moc"
