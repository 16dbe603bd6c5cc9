// SPDX-License-Identifier: GPL-3.0-or-later
// The frames' failure messages when the register's port cannot be opened for
// lack of rights: the lines they always have, then the reason in words. Root
// ignores permissions, so as root the test runs itself again as nobody.
#include "AsOrdinaryUser.h"
#include "ScannerPty.h"
#include "ScriptedPrompter.h"
#include "common/ConnectionSettings.h"
#include "link/ComPortList.h"
#include "link/KktLink.h"
#include "link/SerialPortTransport.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Takes all rights from a pseudo-terminal, lets a frame try to write to the register through it,
// and compares the one message shown with the expected text. The whole chain is real, from the
// button through the link to the serial transport; only the prompter is scripted. The process must
// not be root for the open to fail, so main switches user first and init skips the tests if that
// did not work.
class TestPortAccessFrames final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void failureMessageTellsWhy_data();
    void failureMessageTellsWhy();
};

void TestPortAccessFrames::init()
{
    if (RunsAsRoot())
        QSKIP("Runs as root and could not become an ordinary user (setpriv); root opens a "
              "device whatever its permissions, so a port without rights cannot be tried.");
}

void TestPortAccessFrames::failureMessageTellsWhy_data()
{
    QTest::addColumn<bool>("gsm");
    QTest::addColumn<QString>("specified"); // the lines before the reason

    QTest::newRow("parameter set, write")
        << false << u"Внимание!\r\nОшибка (1) при записи оператора с номером 1 !"_s;
    QTest::newRow("GSM parameters, write")
        << true << u"ВНИМАНИЕ!\r\nНе удалось записать параметр IP адрес сервера!"_s;
}

void TestPortAccessFrames::failureMessageTellsWhy()
{
    QFETCH(bool, gsm);
    QFETCH(QString, specified);
    QTemporaryDir dir;
    ScannerPty port(dir.path());
    QVERIFY(dir.isValid() && port.IsReady());
    // Rights are removed from the device the link leads to, the owner's included, so even the user
    // who made it cannot open it.
    QVERIFY(QFile::setPermissions(QFileInfo(port.LinkPath()).canonicalFilePath(), {}));
    SerialPortTransport transport(dir.path());
    KktLink link(transport);
    TStructSetting settings;
    settings.Port.Name = port.PortName();
    settings.Port.TimeOut = 200;
    ScriptedPrompter prompter;
    // Declared after the prompter, link and settings it is built with, so it is destroyed before
    // them.
    std::unique_ptr<QWidget> frame;
    if (gsm) {
        auto gsmFrame = std::make_unique<TFrameGsmSetting>(prompter, link, settings);
        gsmFrame->InitGsmGrid();
        // Puts an address into the grid; the failure expected for this case names the server's IP
        // address.
        gsmFrame->GsmGrid().SetCells(1, 1, u"10.0.0.1"_s);
        frame = std::move(gsmFrame);
    } else {
        auto tarnFrame = std::make_unique<TFrameSetTarn>(prompter, link, settings);
        tarnFrame->InitGrids();
        frame = std::move(tarnFrame);
    }
    frame->show();

    // Both frames start their write from a button of this name.
    frame->findChild<QPushButton*>(u"Button3"_s)->click();

    const QString words = PortAccessProblem(port.PortName(), dir.path());
    // The expected reason comes from the program's own function, so its key phrase is checked
    // first; an empty reason would otherwise prove little.
    QVERIFY(words.contains(u"Нет доступа к порту"_s));
    // Comparing the whole list also proves that there was one message and no more.
    QTRY_COMPARE(prompter.texts(), QStringList{specified + u"\r\n"_s + words});
    QCOMPARE(prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
}

int main(int argc, char* argv[])
{
    // Runs before QApplication is made, so that no application object exists yet when the program
    // starts itself again. QTEST_MAIN leaves no room for this step.
    RunAgainAsOrdinaryUser(argc, argv);
    QApplication application(argc, argv);
    TestPortAccessFrames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portaccessframes.moc"
