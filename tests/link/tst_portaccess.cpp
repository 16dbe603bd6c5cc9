// SPDX-License-Identifier: GPL-3.0-or-later
// A port the user has no rights to: every place that opens a port for the user
// says so in words and names the group that may use it. The port is a
// pseudo-terminal whose permissions are taken away; root ignores permissions, so
// as root the test runs itself again as nobody.
#include "AsOrdinaryUser.h"
#include "FakeGoodsTab.h"
#include "ScannerPty.h"
#include "ScriptedPrompter.h"
#include "common/ConnectionSettings.h"
#include "link/ComPortList.h"
#include "link/KktLink.h"
#include "link/KktResultWords.h"
#include "link/QtSerialTransport.h"
#include "link/UnixSerialTransport.h"
#include "scanner/ScannerController.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <memory>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kX9300 = u"Optic X-9300 (RS-232)"_s;

// A program folder whose ports/COMn leads to a pseudo-terminal, with or without
// the rights to open it.
struct PortFixture
{
    bool Ready() const { return dir.isValid() && pty.IsReady(); }
    QString Device() const { return QFileInfo(pty.LinkPath()).canonicalFilePath(); }
    // The device's group keeps its rights, as on a system that gives serial
    // ports to a group.
    bool TakeRights() const
    {
        return QFile::setPermissions(Device(), QFile::ReadGroup | QFile::WriteGroup);
    }

    // The group the device belongs to: the one the words must name.
    QString DeviceGroup() const
    {
        struct stat status{};
        if (::stat(QFile::encodeName(Device()).constData(), &status) != 0)
            return {};
        const struct group* owner = ::getgrgid(status.st_gid);
        return owner ? QString::fromLocal8Bit(owner->gr_name) : QString();
    }

    QString Words() const
    {
        const QString group = DeviceGroup();
        return u"Нет доступа к порту %1 (%2): отказано в доступе.\r\n"
               u"Порт доступен пользователям группы %3. Добавьте себя в неё командой\r\n"
               u"sudo usermod -aG %3 $USER\r\nи войдите в систему заново."_s
            .arg(pty.PortName(), Device(), group);
    }

    QTemporaryDir dir;
    ScannerPty pty{dir.path()};
};

std::unique_ptr<KktTransport> Transport(const QString& kind, const QString& programDir)
{
    if (kind == u"QSerialPort"_s)
        return std::make_unique<QtSerialTransport>(programDir);
    return std::make_unique<UnixSerialTransport>(programDir);
}

} // namespace

class TestPortAccess final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void accessProblemInWords_data();
    void accessProblemInWords();
    void registerCommandAdvice_data();
    void registerCommandAdvice();
    void scannerIndicatorTellsWhy_data();
    void scannerIndicatorTellsWhy();
};

void TestPortAccess::init()
{
    if (RunsAsRoot())
        QSKIP("Runs as root and could not become an ordinary user (setpriv); root opens a "
              "device whatever its permissions, so a port without rights cannot be tried.");
}

void TestPortAccess::accessProblemInWords_data()
{
    QTest::addColumn<QString>("port"); // "pty": the fixture's port
    QTest::addColumn<bool>("rights");
    QTest::addColumn<bool>("told");

    QTest::newRow("no rights") << u"pty"_s << false << true;
    QTest::newRow("rights") << u"pty"_s << true << false;
    QTest::newRow("absent port") << u"COM49"_s << true << false;
    QTest::newRow("no name") << QString() << true << false;
}

void TestPortAccess::accessProblemInWords()
{
    QFETCH(QString, port);
    QFETCH(bool, rights);
    QFETCH(bool, told);
    PortFixture fixture;
    QVERIFY(fixture.Ready());
    if (!rights)
        QVERIFY(fixture.TakeRights());
    const QString name = port == u"pty"_s ? fixture.pty.PortName() : port;

    const QString problem = PortAccessProblem(name, fixture.dir.path());

    QCOMPARE(problem, told ? fixture.Words() : QString());
    if (told)
        QVERIFY(!fixture.DeviceGroup().isEmpty());
}

// The second line of a register transfer's failure message.
void TestPortAccess::registerCommandAdvice_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<bool>("rights");

    for (const QString& transport : {u"terminal device"_s, u"QSerialPort"_s}) {
        QTest::addRow("%s, no rights", qPrintable(transport)) << transport << false;
        QTest::addRow("%s, port gone", qPrintable(transport)) << transport << true;
    }
}

void TestPortAccess::registerCommandAdvice()
{
    QFETCH(QString, transport);
    QFETCH(bool, rights);
    PortFixture fixture;
    QVERIFY(fixture.Ready());
    if (rights)
        fixture.pty.Unplug(); // the link leads nowhere: a reason other than rights
    else
        QVERIFY(fixture.TakeRights());
    const std::unique_ptr<KktTransport> port = Transport(transport, fixture.dir.path());
    KktLink link(*port);
    KktConnection connection;
    connection.PortName = fixture.pty.PortName();
    connection.TimeOut = 200;
    TKktLinkAnswer answer;

    const quint8 result = link.CheckKktLink(connection, answer);

    QCOMPARE(result, quint8(KktResult::PortFailed));
    const QString advice = KktResultWords::Advice(result, link.PortError());
    if (rights) {
        QVERIFY2(advice.startsWith(u"Порт не открылся ("_s), qPrintable(advice));
        QCOMPARE(link.PortError().AccessProblem, QString());
    } else {
        QCOMPARE(advice, fixture.Words());
        QVERIFY(!link.PortError().SystemReason.isEmpty());
    }
    // A later failure for another reason says nothing of rights.
    connection.PortName = u"COM49"_s;
    QCOMPARE(link.CheckKktLink(connection, answer), quint8(KktResult::PortFailed));
    QCOMPARE(link.PortError().AccessProblem, QString());
}

void TestPortAccess::scannerIndicatorTellsWhy_data()
{
    QTest::addColumn<bool>("rights");
    QTest::addColumn<ScannerIndicator::Colour>("colour");

    QTest::newRow("no rights") << false << ScannerIndicator::Colour::Red;
    QTest::newRow("rights") << true << ScannerIndicator::Colour::LimeGreen;
}

void TestPortAccess::scannerIndicatorTellsWhy()
{
    QFETCH(bool, rights);
    QFETCH(ScannerIndicator::Colour, colour);
    PortFixture fixture;
    QVERIFY(fixture.Ready());
    QFile scanCfg(fixture.dir.filePath(u"Scan.cfg"_s));
    QVERIFY(scanCfg.open(QIODevice::WriteOnly));
    scanCfg.write("[CURRENT]\r\nModelName=" + kX9300.toLatin1() +
                  "\r\nComPort=" + fixture.pty.PortName().toLatin1() + "\r\nSpeedPort=9600\r\n");
    scanCfg.close();
    if (!rights)
        QVERIFY(fixture.TakeRights());
    TStructSetting settings;
    FakeGoodsTab goodsTab;
    ScriptedPrompter prompter;
    ScannerController controller(fixture.dir.path(), settings, goodsTab, prompter);
    QVERIFY(controller.StartUp());

    controller.GoodsTabShown();

    QCOMPARE(goodsTab.indicator.ShapeColour, colour);
    QCOMPARE(goodsTab.portProblem, rights ? QString() : fixture.Words());
    QVERIFY(prompter.shown.isEmpty()); // the indicator tells it, no box
    // Paused, the indicator is white and the reason goes with the red.
    controller.OtherTabShown();
    QCOMPARE(goodsTab.indicator.ShapeColour, ScannerIndicator::Colour::White);
    QCOMPARE(goodsTab.portProblem, QString());
}

int main(int argc, char* argv[])
{
    RunAgainAsOrdinaryUser(argc, argv);
    QCoreApplication application(argc, argv);
    TestPortAccess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portaccess.moc"
