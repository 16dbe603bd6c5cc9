// SPDX-License-Identifier: GPL-3.0-or-later
// One program per port: a transfer holds the port from its first command to its
// last, so a second program is refused before it sends anything, whatever name
// (a COM link or the device path) leads it to the device; a lock file another
// program keeps for the device refuses every name of it.

#include "KktSimProcess.h"
#include "RegisterRequest.h"
#include "ToolProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPortBusy = 75;
constexpr int kItems = 40;
const QString kBusy = u"Порт занят другой программой"_s;
// The folder where both Qt and this system keep a device's lock file here.
const QString kLockFolder = u"/var/lock"_s;

QString kktctl()
{
    return QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s;
}

QList<int> oneToItems()
{
    QList<int> items;
    for (int item = 1; item <= kItems; ++item)
        items.append(item);
    return items;
}

QString lockFileOf(const QString& device)
{
    QString name = device.startsWith(u"/dev/"_s) ? device.mid(5) : device;
    return kLockFolder + u"/LCK.."_s + name.replace(u'/', u'_');
}

QString realDevice(const KktSimProcess& sim)
{
    return QFileInfo(sim.linkPath()).canonicalFilePath();
}

// A goods base file of kItems items, read from a fresh register.
bool makeGoodsFile(const KktSimProcess& sim, const QString& fileName)
{
    const ToolRun read = runTool(kktctl(), {u"--port"_s, sim.linkPath(), u"goods"_s, u"read"_s,
                                            fileName, u"--range"_s, u"1-%1"_s.arg(kItems)});
    return read.exitCode == 0;
}

QStringList goodsWrite(const KktSimProcess& sim, const QString& fileName)
{
    return {u"--port"_s, sim.comName(), u"goods"_s, u"write"_s, fileName,
            u"--range"_s, u"1-%1"_s.arg(kItems)};
}

// Starts kktctl in the sim's program folder, where its COM name is linked.
void startIn(QProcess& process, const KktSimProcess& sim, const QStringList& arguments)
{
    process.start(kktctlIn(sim.programDir()), arguments);
}

} // namespace

class PortLockTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoWritesStartedTogether();
    void secondProgramIsRefusedDuringATransfer_data();
    void secondProgramIsRefusedDuringATransfer();
    void lockFileOfTheDeviceRefusesEveryName_data();
    void lockFileOfTheDeviceRefusesEveryName();

private:
    QTemporaryDir m_dir;
};

void PortLockTest::twoWritesStartedTogether()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start({u"--delay"_s, u"5"_s}), qPrintable(sim.errorString()));
    const QString goods = m_dir.filePath(u"together.dbtarn"_s);
    QVERIFY(makeGoodsFile(sim, goods));

    QProcess first;
    QProcess second;
    startIn(first, sim, goodsWrite(sim, goods));
    startIn(second, sim, goodsWrite(sim, goods));
    QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));

    QList<int> exitCodes{first.exitCode(), second.exitCode()};
    std::sort(exitCodes.begin(), exitCodes.end());
    QCOMPARE(exitCodes, (QList<int>{0, kPortBusy}));
    QProcess& refused = first.exitCode() == kPortBusy ? first : second;
    QVERIFY(QString::fromUtf8(refused.readAllStandardError()).contains(kBusy));
    // Exactly one run's frames, in order: the refused one sent nothing.
    QCOMPARE(WrittenGoodsItems(sim.rxFrames()), oneToItems());
    QVERIFY(sim.stop());
}

void PortLockTest::secondProgramIsRefusedDuringATransfer_data()
{
    QTest::addColumn<QStringList>("second"); // after --port
    QTest::addColumn<bool>("byDevicePath");   // the second names the device, not COMn

    const QString goods = m_dir.filePath(u"second.dbtarn"_s);
    const QStringList write{u"goods"_s, u"write"_s, goods, u"--range"_s, u"1-%1"_s.arg(kItems)};
    QTest::newRow("goods write beside goods write") << write << false;
    QTest::newRow("link check beside goods write") << QStringList{u"check"_s} << false;
    QTest::newRow("parameter read by the device path")
        << QStringList{u"read-param"_s, u"1"_s, u"1"_s, u"1"_s} << true;
}

void PortLockTest::secondProgramIsRefusedDuringATransfer()
{
    QFETCH(QStringList, second);
    QFETCH(bool, byDevicePath);
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start({u"--delay"_s, u"20"_s}), qPrintable(sim.errorString()));
    const QString goods = m_dir.filePath(u"second.dbtarn"_s);
    QVERIFY(makeGoodsFile(sim, goods));
    const qsizetype framesBefore = sim.rxFrames().size();

    QProcess first;
    startIn(first, sim, goodsWrite(sim, goods));
    QTRY_VERIFY(!WrittenGoodsItems(sim.rxFrames()).isEmpty());
    // Held under the device's own name, whatever name the transfer was given.
    QVERIFY(QFileInfo::exists(lockFileOf(realDevice(sim))));

    const QString port = byDevicePath ? realDevice(sim) : sim.comName();
    const ToolRun refused =
        runTool(kktctlIn(sim.programDir()), QStringList{u"--port"_s, port} + second);
    QCOMPARE(refused.exitCode, kPortBusy);
    QVERIFY2(refused.err.contains(u"%1 (процесс %2)"_s.arg(kBusy).arg(first.processId())),
             qPrintable(refused.err));
    const qsizetype writtenWhenRefused = WrittenGoodsItems(sim.rxFrames()).size();
    QVERIFY2(writtenWhenRefused < kItems, "the first transfer ended before the second came");

    QVERIFY(first.waitForFinished(60000));
    QCOMPARE(first.exitCode(), 0);
    // The first transfer went on undisturbed; nothing else reached the register.
    QCOMPARE(WrittenGoodsItems(sim.rxFrames()), oneToItems());
    QCOMPARE(sim.rxFrames().size(), framesBefore + kItems);
    // The lock went with the transfer.
    QVERIFY(!QFileInfo::exists(lockFileOf(realDevice(sim))));
    QCOMPARE(runTool(kktctlIn(sim.programDir()), QStringList{u"--port"_s, port} + second).exitCode,
             0);
    QVERIFY(sim.stop());
}

void PortLockTest::lockFileOfTheDeviceRefusesEveryName_data()
{
    QTest::addColumn<bool>("lockNamesTheLink"); // a Qt program that opened the COM link
    QTest::addColumn<bool>("byDevicePath");
    QTest::addColumn<bool>("ownerAlive");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("device's lock, COM name") << false << false << true << kPortBusy;
    QTest::newRow("device's lock, device path") << false << true << true << kPortBusy;
    QTest::newRow("link's lock, COM name") << true << false << true << kPortBusy;
    QTest::newRow("device's lock of an ended process") << false << false << false << 0;
}

void PortLockTest::lockFileOfTheDeviceRefusesEveryName()
{
    QFETCH(bool, lockNamesTheLink);
    QFETCH(bool, byDevicePath);
    QFETCH(bool, ownerAlive);
    QFETCH(int, exitCode);
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    // A live process that is not kktctl's (init), or one that has ended.
    qint64 owner = 1;
    if (!ownerAlive) {
        QProcess ended;
        ended.start(u"true"_s, {});
        QVERIFY(ended.waitForStarted());
        owner = ended.processId();
        QVERIFY(ended.waitForFinished());
    }
    QFile lockFile(lockFileOf(lockNamesTheLink ? sim.linkPath() : realDevice(sim)));
    QVERIFY2(lockFile.open(QIODevice::WriteOnly | QIODevice::NewOnly),
             qPrintable(lockFile.fileName()));
    lockFile.write(QByteArray::number(owner).rightJustified(10) + '\n');
    lockFile.close();

    const QString port = byDevicePath ? realDevice(sim) : sim.comName();
    const ToolRun run = runTool(kktctlIn(sim.programDir()), {u"--port"_s, port, u"check"_s});
    const bool lockKept = QFile::exists(lockFile.fileName());
    QFile::remove(lockFile.fileName());

    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == kPortBusy) {
        QVERIFY2(run.err.contains(u"%1 (процесс 1)"_s.arg(kBusy)), qPrintable(run.err));
        QVERIFY(sim.rxFrames().isEmpty());
        QVERIFY(lockKept);
    } else {
        // A lock file whose process has ended holds nothing, and is taken over.
        QCOMPARE(sim.rxFrames().size(), 1);
        QVERIFY(!lockKept);
    }
    QVERIFY(sim.stop());
}

QTEST_GUILESS_MAIN(PortLockTest)

#include "tst_portlock.moc"
