// SPDX-License-Identifier: GPL-3.0-or-later
// The window's transfers and kktctl share a port one at a time: while the
// goods frame writes, kktctl is refused before it sends anything, and while
// kktctl writes, the frame's write is refused with the holder named.

#include "KktSimProcess.h"
#include "LatePress.h"
#include "RegisterRequest.h"
#include "ScriptedPrompter.h"
#include "ToolProcess.h"
#include "common/ConnectionSettings.h"
#include "link/KktLink.h"
#include "link/SerialPortTransport.h"
#include "params/StringGridModel.h"
#include "ui/params/TFrameSetTarn.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGoodsPage = 1;
// Enough items that the other program's attempt falls inside a running write in both tests.
constexpr int kItems = 40;
// The exit code kktctl must return when the port is held by another process.
constexpr int kPortBusy = 75;
// Both programs must use this wording, followed by the holder's process number, so both tests
// build their expected text from it.
const QString kBusy = u"Порт занят другой программой"_s;

// Looks at the decoded command of each frame, so the goods commands in the same list do not count.
int countOf(const KktSimProcess& sim, char command)
{
    int count = 0;
    for (const QByteArray& frame : sim.rxFrames())
        count += DecodeRequest(frame).command == command ? 1 : 0;
    return count;
}

} // namespace

// Both tests need the same setting, so init() starts the simulator itself and the test begins with
// a frame ready to write.
class TestTransferPortLock final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void kktctlIsRefusedWhileTheFrameWrites();
    void frameIsRefusedWhileKktctlWrites();

private:
    void showGoods() const;

    ScriptedPrompter m_prompter;
    TStructSetting m_settings;
    std::unique_ptr<KktSimProcess> m_sim;
    std::unique_ptr<SerialPortTransport> m_transport;
    std::unique_ptr<KktLink> m_link;
    std::unique_ptr<TFrameSetTarn> m_frame;
};

void TestTransferPortLock::init()
{
    m_prompter.clear();
    m_sim = std::make_unique<KktSimProcess>(QStringLiteral(KKT_BIN_DIR));
    // The delay stretches every transfer, leaving time for the second program to try the port.
    // When this check fails, Qt Test skips the test function.
    QVERIFY2(m_sim->start({u"--delay"_s, u"20"_s}), qPrintable(m_sim->errorString()));
    m_settings.Port.Name = m_sim->comName();
    m_settings.Port.TimeOut = 1000;
    m_transport = std::make_unique<SerialPortTransport>(m_sim->programDir());
    m_link = std::make_unique<KktLink>(*m_transport);
    m_frame = std::make_unique<TFrameSetTarn>(m_prompter, *m_link, m_settings);
    m_frame->InitGrids();
    m_frame->show();
}

void TestTransferPortLock::cleanup()
{
    // The frame goes before its link and the link before its transport; the simulator is stopped
    // last.
    m_frame.reset();
    m_link.reset();
    m_transport.reset();
    if (m_sim && m_sim->isRunning())
        QVERIFY(m_sim->stop());
    m_sim.reset();
}

// Sets the range to 1 to 40 and names the items; the other columns stay as InitGrids() left them.
void TestTransferPortLock::showGoods() const
{
    m_frame->findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(kGoodsPage);
    m_frame->findChild<QLineEdit*>(u"Edit3"_s)->setText(u"1"_s);
    m_frame->findChild<QLineEdit*>(u"Edit4"_s)->setText(QString::number(kItems));
    for (int row = 1; row <= kItems; ++row)
        m_frame->GoodsModel().SetCells(1, row, u"Товар %1"_s.arg(row));
}

void TestTransferPortLock::kktctlIsRefusedWhileTheFrameWrites()
{
    showGoods();
    ToolRun duringTransfer;
    // Stays -1 if the press never comes, which the range check below then rejects.
    int writtenBefore = -1;
    // Between two of the frame's commands, as another program's start would fall.
    LatePress press(*m_frame, std::chrono::milliseconds(200), [&] {
        // Counted before kktctl starts, as proof that the frame had written some items but not
        // all.
        writtenBefore = int(WrittenGoodsItems(m_sim->rxFrames()).size());
        duringTransfer = runTool(kktctlIn(m_sim->programDir()),
                                 {u"--port"_s, m_sim->comName(), u"check"_s});
    });
    m_frame->findChild<QPushButton*>(u"Button3"_s)->click();
    QVERIFY(press.MsSinceAsked() >= 0);

    QVERIFY2(writtenBefore > 0 && writtenBefore < kItems, qPrintable(QString::number(writtenBefore)));
    QCOMPARE(duringTransfer.exitCode, kPortBusy);
    // The frame runs inside this test program, so the holder named must be the test's own process
    // number.
    QVERIFY2(duringTransfer.err.contains(
                 u"%1 (процесс %2)"_s.arg(kBusy).arg(QCoreApplication::applicationPid())),
             qPrintable(duringTransfer.err));
    QCOMPARE(countOf(*m_sim, 'u'), 0);
    QList<int> all;
    for (int item = 1; item <= kItems; ++item)
        all.append(item);
    // The refused attempt disturbed nothing: all 40 items arrived, each once and in order.
    QCOMPARE(WrittenGoodsItems(m_sim->rxFrames()), all);
    QCOMPARE(m_prompter.texts(), QStringList{});
}

void TestTransferPortLock::frameIsRefusedWhileKktctlWrites()
{
    QTemporaryDir dir;
    const QString goods = dir.filePath(u"base.dbtarn"_s);
    // Reading first creates the goods file that kktctl writes back below.
    QCOMPARE(runTool(kktctlIn(m_sim->programDir()),
                     {u"--port"_s, m_sim->comName(), u"goods"_s, u"read"_s, goods, u"--range"_s,
                      u"1-%1"_s.arg(kItems)})
                 .exitCode,
             0);
    // The frames of that read stay in the simulator's list, so the total at the end is counted
    // from here.
    const qsizetype framesBefore = m_sim->rxFrames().size();
    QProcess kktctl;
    kktctl.start(kktctlIn(m_sim->programDir()), {u"--port"_s, m_sim->comName(), u"goods"_s,
                                                 u"write"_s, goods, u"--range"_s,
                                                 u"1-%1"_s.arg(kItems)});
    // Waits for the first written item, which proves that kktctl has the port. Without this the
    // frame could get there first and nothing would be refused.
    QTRY_VERIFY(!WrittenGoodsItems(m_sim->rxFrames()).isEmpty());

    showGoods();
    m_frame->findChild<QPushButton*>(u"Button3"_s)->click();
    QTRY_COMPARE(m_prompter.texts().size(), 1);
    // Only the end is compared: the last line must name kktctl's process, whatever comes before
    // it.
    QVERIFY2(m_prompter.texts().constFirst().endsWith(
                 u"\r\n%1 (процесс %2)."_s.arg(kBusy).arg(kktctl.processId())),
             qPrintable(m_prompter.texts().constFirst()));
    // Fewer than 40 items show that kktctl was still writing when the frame was refused.
    QVERIFY(WrittenGoodsItems(m_sim->rxFrames()).size() < kItems);

    QVERIFY(kktctl.waitForFinished(60000));
    QCOMPARE(kktctl.exitCode(), 0);
    // Only kktctl's items, each once and in order: the frame sent nothing.
    QCOMPARE(m_sim->rxFrames().size(), framesBefore + kItems);
    for (int index = 0; index < kItems; ++index)
        QCOMPARE(WrittenGoodsItems(m_sim->rxFrames()).at(index), index + 1);
}

QTEST_MAIN(TestTransferPortLock)

#include "tst_transferportlock.moc"
