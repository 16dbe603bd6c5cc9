// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ConnectionSettings.h"
#include "FakeGoodsTab.h"
#include "scanner/ScannerController.h"
#include "ScannerPty.h"
#include "ScriptedPrompter.h"
#include "scanner/TScanThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Colour = ScannerIndicator::Colour;

// The same-port tests compare this whole string with what the prompter was shown, so the \r\n
// breaks and the punctuation count too: a change to the wording in the controller has to be made
// here as well.
const QString kSamePortQuestion =
    u"Внимание!\r\nПрограмма обнаружила подключение сканера на COM порт ККТ!\r\n"
    u"Одновременная работа устройств невозможна!\r\nВы хотите работать только со сканером?"_s;
const QString kX9300 = u"Optic X-9300 (RS-232)"_s;

// Values go in as they are, without escaping, so a test can pass marker characters such as DEL
// through to the reader of Scan.cfg. An empty value still leaves its key in the file, as in
// "ComPort=" with nothing after it.
QByteArray ScanCfgText(const QString& model, const QString& port, const QString& speed)
{
    return (u"[CURRENT]\r\nModelName="_s + model + u"\r\nComPort="_s + port + u"\r\nSpeedPort="_s +
            speed + u"\r\n"_s)
        .toUtf8();
}

// One flag fills the first two fields, since in these tests both parts of the indicator appear and
// disappear together; the colour is compared even when they are hidden.
ScannerIndicator Indicator(bool shown, Colour colour)
{
    return ScannerIndicator{shown, shown, colour};
}

// CPU time (user and system) used so far by the thread of this process with the
// given name, in seconds; negative when there is none.
double ThreadCpuSeconds(const QByteArray& name)
{
    // Linux lists a folder here for each thread of the process, which lets the test measure the
    // reader thread apart from the test's own thread.
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + u"/comm"_s));
        // The kernel ends comm with a newline, hence the trimming. It also keeps no more than 15
        // characters of a thread's name, so a longer name passed in here would match nothing.
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks.filePath(task + u"/stat"_s));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // After "pid (name) ": the state is field 3, utime field 14, stime field 15.
        const QByteArray line = stat.readAll();
        // The name in parentheses may itself hold spaces or brackets, so the line is cut after the
        // last ')' and the space behind it. Index 0 is then field 3, which puts utime (14) at
        // index 11 and stime (15) at index 12, and at least 13 parts are needed.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return -1;
        const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong());
        // The kernel counts in clock ticks: at 100 ticks per second, 250 ticks give 2.5 s.
        return ticks / double(::sysconf(_SC_CLK_TCK));
    }
    return -1;
}

// A program folder with Scan.cfg, a pseudo-terminal as the scanner, the goods tab
// and the main window's scanner.
struct ScannerFixture
{
    // Where the cash register's port lies relative to the scanner's: on another port, on the very
    // same one, or with its name left as the settings have it by default.
    enum KktPort
    {
        KktOnCom1,
        KktOnScannerPort,
        KktPortNotSet
    };

    // The register's port is set after the controller has been constructed, so these tests depend
    // on the controller reading the settings when it needs them and not in its constructor.
    explicit ScannerFixture(KktPort kktPort = KktOnCom1)
    {
        if (kktPort == KktOnCom1)
            settings.Port.Name = u"COM1"_s;
        else if (kktPort == KktOnScannerPort)
            settings.Port.Name = pty.PortName();
    }

    QString ProgramDir() const { return dir.path(); }
    QString ScanCfgPath() const { return dir.filePath(u"Scan.cfg"_s); }

    // The file is closed, and its buffer flushed, when it goes out of scope on return. Call this
    // before StartUp, which is what reads the file.
    bool WriteScanCfg(const QByteArray& bytes) const
    {
        QFile file(ScanCfgPath());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The X-9300 on the pseudo-terminal, read by the start-up.
    bool StartUpWithScanner(const QString& speed = u"9600"_s)
    {
        // The checks stop at the first failure, so a machine where no pseudo-terminal could be
        // linked fails here and not later, in a wait for a code that cannot come.
        return pty.IsReady() && WriteScanCfg(ScanCfgText(kX9300, pty.PortName(), speed)) &&
               controller.StartUp();
    }

    // True when nobody holds the scanner's port open.
    bool PortIsFree() const
    {
        // A port held by one QSerialPort cannot be opened by a second, even inside this process,
        // so a failed open shows that the reader has it. The probe lets go of the port when it is
        // destroyed on return. After Unplug the link leads nowhere and the answer is false as
        // well.
        QSerialPort probe(pty.LinkPath());
        return probe.open(QIODevice::ReadOnly);
    }

    // The order of the members matters: the pseudo-terminal makes its link inside dir, and the
    // controller works with everything declared above it. Destruction runs backwards, so the
    // controller goes first and the folder is removed last.
    QTemporaryDir dir;
    ScannerPty pty{dir.path()};
    TStructSetting settings;
    FakeGoodsTab goodsTab;
    ScriptedPrompter prompter;
    ScannerController controller{dir.path(), settings, goodsTab, prompter};
};

} // namespace

// Each test builds its own fixture, so no port, file or grid is carried from one test to the next.
// Codes travel from the pseudo-terminal through the reader's thread and arrive some time after
// Write returns; that is why their arrival is awaited with QTRY_COMPARE, while the effects of
// showing or leaving a tab are checked at once.
class TestScannerController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpReadsScanCfg_data();
    void startUpReadsScanCfg();
    void startUpWithoutScanCfgLeavesScannerUnused();
    void tabsBeforeStartUpOnlyEnableKktButtons();
    void codesLandInRememberedBarcodeCell_data();
    void codesLandInRememberedBarcodeCell();
    void codeOutsideBarcodeColumnChangesNothing_data();
    void codeOutsideBarcodeColumnChangesNothing();
    void codeBegunBeforePauseContinuesAfterIt();
    void samePortYesTakesScannerOverKktButtons();
    void samePortNoLeavesEverythingAsItWas();
    void noModelAsksNothingAndOpensNothing_data();
    void noModelAsksNothingAndOpensNothing();
    void portThatDoesNotOpenTurnsRed_data();
    void portThatDoesNotOpenTurnsRed();
    void unpluggedPortLeavesReaderAsleep();
};

void TestScannerController::startUpReadsScanCfg_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no Scan.cfg
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("speed");

    QTest::newRow("missing") << QByteArray() << QString() << QString() << QString();
    QTest::newRow("plain values") << ScanCfgText(kX9300, u"COM3"_s, u"9600"_s) << kX9300
                                  << u"COM3"_s << u"9600"_s;
    // The port literal is split after \x7F because a hex escape takes in every hex digit that
    // follows, and the C of COM12 is one. The speed consists of two markers alone and so reads as
    // empty.
    QTest::newRow("DEL markers dropped") << ScanCfgText(u"\x7F"_s + kX9300 + u"\x7F"_s,
                                                        u"\x7F"
                                                        "COM12\x7F"_s,
                                                        u"\x7F\x7F"_s)
                                         << kX9300 << u"COM12"_s << QString();
    // Section and key are in lower case here and are still found; the port and speed, which have
    // no keys, read as empty.
    QTest::newRow("any model means a scanner")
        << QByteArray("[current]\r\nmodelname=Other\r\n") << u"Other"_s << QString() << QString();
    // ModelName counts only under [CURRENT], so this file gives no scanner at all.
    QTest::newRow("other section only")
        << QByteArray("[OTHER]\r\nModelName=Other\r\n") << QString() << QString() << QString();
}

void TestScannerController::startUpReadsScanCfg()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, model);
    QFETCH(QString, port);
    QFETCH(QString, speed);
    ScannerFixture fixture;
    if (!file.isNull())
        QVERIFY(fixture.WriteScanCfg(file));

    // A missing Scan.cfg is no failure: start-up succeeds in every row of the table.
    QVERIFY(fixture.controller.StartUp());

    QFile scanCfg(fixture.ScanCfgPath());
    QVERIFY(scanCfg.open(QIODevice::ReadOnly));
    // Start-up creates a missing Scan.cfg as an empty file, and leaves an existing one byte for
    // byte as it was.
    QCOMPARE(scanCfg.readAll(), file.isNull() ? QByteArray("") : file);
    QCOMPARE(fixture.controller.ScanModel(), model);
    QCOMPARE(fixture.controller.ScanPort(), port);
    QCOMPARE(fixture.controller.ScanSpeed(), speed);
    QVERIFY(fixture.controller.FormReady());
    QVERIFY(fixture.controller.Reader());
    QVERIFY(!fixture.controller.Reader()->IsRunning());
    // Start-up alone neither runs the reader nor opens the port: the indicator is white when there
    // is a model and hidden when there is none, and the port stays free until the goods tab is
    // shown.
    QCOMPARE(fixture.goodsTab.indicator, Indicator(!model.isEmpty(), Colour::White));
    QVERIFY(fixture.PortIsFree());
}

void TestScannerController::startUpWithoutScanCfgLeavesScannerUnused()
{
    ScannerFixture fixture(ScannerFixture::KktOnScannerPort);
    // A tab of its own keeps this controller's calls apart from those of the fixture's controller,
    // which is bound to the folder that does exist. The prompter is the fixture's.
    FakeGoodsTab goodsTab;
    // Scan.cfg cannot be made in a folder that does not exist.
    ScannerController controller(fixture.dir.filePath(u"absent"_s), fixture.settings, goodsTab,
                                 fixture.prompter);

    QVERIFY(!controller.StartUp());

    // The failure is reported once, as an error that names the file, and no reader is created.
    QCOMPARE(fixture.prompter.shown.size(), 1);
    QCOMPARE(fixture.prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    QVERIFY(fixture.prompter.shown.first().text.contains(u"Scan.cfg"_s));
    QVERIFY(!controller.FormReady());
    QVERIFY(!controller.Reader());
    // With no reader there is nothing to start or stop, so these calls must get by without one: no
    // second message, no change to the indicator and no call to the register buttons.
    controller.StartScanner();
    controller.GoodsTabShown();
    controller.StopScanner();
    QCOMPARE(fixture.prompter.shown.size(), 1);
    QCOMPARE(goodsTab.indicator, Indicator(true, Colour::White));
    QVERIFY(goodsTab.kktButtonCalls.isEmpty());
}

void TestScannerController::tabsBeforeStartUpOnlyEnableKktButtons()
{
    // The scanner sits on the register's port, which would ask the question.
    ScannerFixture fixture(ScannerFixture::KktOnScannerPort);
    QVERIFY(fixture.WriteScanCfg(ScanCfgText(kX9300, fixture.pty.PortName(), u"9600"_s)));

    // StartUp is deliberately not called: Scan.cfg is on disk but has not been read, so showing
    // the goods tab must neither ask about the shared port nor open it.
    fixture.controller.GoodsTabShown();
    fixture.controller.OtherTabShown();

    QVERIFY(fixture.prompter.shown.isEmpty());
    QCOMPARE(fixture.goodsTab.kktButtonCalls, QList<bool>{true});
    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::White));
    QVERIFY(fixture.PortIsFree());
}

void TestScannerController::codesLandInRememberedBarcodeCell_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("EAN-13") << QByteArray("4600000000017\r") << QStringList{u"4600000000017"_s};
    QTest::newRow("EAN-8") << QByteArray("46000017\r") << QStringList{u"46000017"_s};
    // The complete code is still delivered, but as an empty string, which overwrites what the cell
    // held. The rows that keep their text have 8 or 13 characters.
    QTest::newRow("12 characters empty the cell")
        << QByteArray("460000000001\r") << QStringList{QString()};
    QTest::newRow("carriage return alone") << QByteArray("\r") << QStringList{QString()};
    // Length decides, not content: A, B, -, three Cyrillic letters, a space and 7 make 8
    // characters. The bytes C0 C1 C2 are АБВ in Windows-1251, so the reader has to decode them as
    // such and not as Latin-1 or UTF-8.
    QTest::newRow("characters are not checked")
        << QByteArray("AB-\xC0\xC1\xC2 7\r") << QStringList{u"AB-АБВ 7"_s};
    // The LF left after the first CR joins the next 13 digits and makes 14 characters, so the
    // second code arrives empty and clears the cell.
    QTest::newRow("CR LF: the next code starts with LF")
        << QByteArray("4600000000017\r\n4600000000024\r")
        << QStringList{u"4600000000017"_s, QString()};
    // Without a CR between them the two codes are one of 8 + 1 + 8 = 17 characters.
    QTest::newRow("LF ends no code")
        << QByteArray("46000017\n46000024\r") << QStringList{QString()};
    // However long the run of bytes, it gives one empty code when the CR comes, not one for each
    // full buffer.
    QTest::newRow("more than 128 bytes without CR")
        << QByteArray(200, '7') + '\r' << QStringList{QString()};
    // The CR also makes a fresh start: nothing of the overlong code is left to spoil the 8
    // characters after it.
    QTest::newRow("128 bytes of an overlong code then a good one")
        << QByteArray(128, '7') + "\r46000017\r" << QStringList{QString(), u"46000017"_s};
    // Every code goes into the same remembered cell, so the last one is what remains.
    QTest::newRow("several codes in one burst")
        << QByteArray("46000017\r4600000000017\r46000024\r")
        << QStringList{u"46000017"_s, u"4600000000017"_s, u"46000024"_s};
}

void TestScannerController::codesLandInRememberedBarcodeCell()
{
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, codes);
    ScannerFixture fixture;
    QVERIFY(fixture.StartUpWithScanner());
    fixture.goodsTab.rememberedCell = {3, 42};
    // The old text tells a cell that was cleared by an empty code from one that was never written.
    fixture.goodsTab.GoodsModel().SetCells(3, 42, u"old"_s);
    fixture.controller.GoodsTabShown();
    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::LimeGreen));
    // The spy is attached before anything is sent, so it counts from the first code.
    QSignalSpy received(fixture.controller.Reader(), &TScanThread::OnScanCode);

    QVERIFY(fixture.pty.Write(sent));

    QTRY_COMPARE(received.size(), codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i)
        QCOMPARE(received.at(i).at(0).toString(), codes.at(i));
    QCOMPARE(fixture.goodsTab.Barcode(42), codes.last());
    // The rows on either side show that the code went to row 42 exactly, without being shifted by
    // the heading row.
    QCOMPARE(fixture.goodsTab.Barcode(41), QString());
    QCOMPARE(fixture.goodsTab.Barcode(43), QString());
}

void TestScannerController::codeOutsideBarcodeColumnChangesNothing_data()
{
    QTest::addColumn<int>("column");
    // These are the columns around column 3, the barcode column.
    for (int column : {1, 2, 4, 5})
        QTest::addRow("column %d", column) << column;
}

void TestScannerController::codeOutsideBarcodeColumnChangesNothing()
{
    QFETCH(int, column);
    ScannerFixture fixture;
    QVERIFY(fixture.StartUpWithScanner());
    StringGridModel& goods = fixture.goodsTab.GoodsModel();
    // Each cell gets a text of its own, column 3 included, so a code redirected from the
    // remembered column to the barcode column would show up too.
    for (int c = 1; c < goods.ColCount(); ++c)
        goods.SetCells(c, 5, u"cell %1"_s.arg(c));
    fixture.goodsTab.rememberedCell = {column, 5};
    fixture.controller.GoodsTabShown();
    QSignalSpy received(fixture.controller.Reader(), &TScanThread::OnScanCode);

    QVERIFY(fixture.pty.Write("4600000000017\r"));

    // Waiting for the signal proves that the code did arrive; without it an unchanged grid could
    // just mean that nothing had been read yet.
    QTRY_COMPARE(received.size(), 1);
    for (int c = 1; c < goods.ColCount(); ++c)
        QCOMPARE(goods.Cells(c, 5), u"cell %1"_s.arg(c));
}

void TestScannerController::codeBegunBeforePauseContinuesAfterIt()
{
    ScannerFixture fixture;
    QVERIFY(fixture.StartUpWithScanner());
    fixture.goodsTab.rememberedCell = {3, 5};
    fixture.goodsTab.GoodsModel().SetCells(3, 6, u"old"_s);
    fixture.controller.GoodsTabShown();

    // One burst: once its complete code is in the grid, the reader holds the rest.
    QVERIFY(fixture.pty.Write("4600000000017\r460001"));
    QTRY_COMPARE(fixture.goodsTab.Barcode(5), u"4600000000017"_s);
    // Leaving the tab closes the port in the middle of a code; the six digits already read must
    // outlive that.
    fixture.controller.OtherTabShown();
    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::White));
    QVERIFY(fixture.PortIsFree());
    // The cell is changed while the scanner is paused: the code goes to the cell remembered when
    // it is completed, not to the one remembered when it began.
    fixture.goodsTab.rememberedCell = {3, 6};
    fixture.controller.GoodsTabShown();
    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::LimeGreen));
    QVERIFY(fixture.pty.Write("2345678\r"));

    // The halves 460001 and 2345678 make 6 + 7 = 13 characters. Had the first been dropped, 7
    // characters would have left the cell empty.
    QTRY_COMPARE(fixture.goodsTab.Barcode(6), u"4600012345678"_s);
    QCOMPARE(fixture.goodsTab.Barcode(5), u"4600000000017"_s);
}

void TestScannerController::samePortYesTakesScannerOverKktButtons()
{
    ScannerFixture fixture(ScannerFixture::KktOnScannerPort);
    QVERIFY(fixture.StartUpWithScanner());
    fixture.goodsTab.rememberedCell = {3, 1};
    // Two answers are queued because the goods tab is shown twice below and asks each time.
    fixture.prompter.confirmAnswers.append({true, true});

    fixture.controller.GoodsTabShown();

    QCOMPARE(fixture.prompter.texts(), QStringList{kSamePortQuestion});
    QCOMPARE(fixture.prompter.shown.first().kind, ScriptedPrompter::Kind::Confirm);
    QCOMPARE(fixture.goodsTab.kktButtonCalls, QList<bool>{false});
    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::LimeGreen));
    QVERIFY(fixture.controller.Reader()->IsRunning());
    QVERIFY(fixture.pty.Write("46000017\r"));
    QTRY_COMPARE(fixture.goodsTab.Barcode(1), u"46000017"_s);

    // Leaving the tab gives the port back to the register, so the reader has to be stopped and the
    // port closed as well as the buttons enabled.
    fixture.controller.OtherTabShown();

    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::White));
    QVERIFY(!fixture.controller.Reader()->IsRunning());
    QVERIFY(fixture.goodsTab.KktButtonsEnabled());
    QVERIFY(fixture.PortIsFree());

    // The question comes each time the goods tab is shown.
    fixture.controller.GoodsTabShown();
    QCOMPARE(fixture.prompter.texts(), QStringList(2, kSamePortQuestion));
    // The whole history is compared: disabled by the first showing, enabled on leaving, disabled
    // again by the second.
    QCOMPARE(fixture.goodsTab.kktButtonCalls, (QList<bool>{false, true, false}));
    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::LimeGreen));
}

void TestScannerController::samePortNoLeavesEverythingAsItWas()
{
    ScannerFixture fixture(ScannerFixture::KktOnScannerPort);
    QVERIFY(fixture.StartUpWithScanner());
    fixture.prompter.confirmAnswers.append({false, false});
    // This puts a single true into the record of button calls. The two refused showings that
    // follow must add nothing to it.
    fixture.controller.OtherTabShown();

    fixture.controller.GoodsTabShown();
    fixture.controller.GoodsTabShown();

    QCOMPARE(fixture.prompter.texts(), QStringList(2, kSamePortQuestion));
    QCOMPARE(fixture.goodsTab.kktButtonCalls, QList<bool>{true});
    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::White));
    QVERIFY(!fixture.controller.Reader()->IsRunning());
    QVERIFY(fixture.PortIsFree());
}

void TestScannerController::noModelAsksNothingAndOpensNothing_data()
{
    // Without a model, the port in Scan.cfg is the register's: the question would come.
    QTest::addColumn<bool>("portSet");

    QTest::newRow("empty Scan.cfg, no register port") << false;
    QTest::newRow("port and speed without a model") << true;
}

void TestScannerController::noModelAsksNothingAndOpensNothing()
{
    QFETCH(bool, portSet);
    ScannerFixture fixture(portSet ? ScannerFixture::KktOnScannerPort
                                   : ScannerFixture::KktPortNotSet);
    QVERIFY(fixture.WriteScanCfg(portSet ? ScanCfgText(QString(), fixture.pty.PortName(), u"9600"_s)
                                         : QByteArray("")));
    // A scanner is not required for start-up: it succeeds and creates a reader, which then stays
    // stopped.
    QVERIFY(fixture.controller.StartUp());

    fixture.controller.GoodsTabShown();

    QVERIFY(fixture.prompter.shown.isEmpty());
    QVERIFY(fixture.goodsTab.kktButtonCalls.isEmpty());
    QCOMPARE(fixture.goodsTab.indicator, Indicator(false, Colour::White));
    QVERIFY(!fixture.controller.Reader()->IsRunning());
    QVERIFY(fixture.PortIsFree());

    // Leaving the goods tab enables the register buttons whether or not there is a scanner.
    fixture.controller.OtherTabShown();
    QCOMPARE(fixture.goodsTab.indicator, Indicator(false, Colour::White));
    QCOMPARE(fixture.goodsTab.kktButtonCalls, QList<bool>{true});
}

void TestScannerController::portThatDoesNotOpenTurnsRed_data()
{
    // "pty" stands for the pseudo-terminal's port.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<bool>("busy"); // another program holds the port

    // ScannerPty picks its names from COM50 to COM99, so COM100 cannot be the fixture's own port.
    QTest::newRow("absent port") << u"COM100"_s << u"9600"_s << false;
    QTest::newRow("port in use") << u"pty"_s << u"9600"_s << true;
    QTest::newRow("no port name") << QString() << u"9600"_s << false;
    // The last two characters are the letter O, not zeros. The port itself could be opened, so it
    // is the speed alone that has to turn the indicator red.
    QTest::newRow("speed not a number") << u"pty"_s << u"96OO"_s << false;
    QTest::newRow("no speed") << u"pty"_s << QString() << false;
}

void TestScannerController::portThatDoesNotOpenTurnsRed()
{
    QFETCH(QString, port);
    QFETCH(QString, speed);
    QFETCH(bool, busy);
    ScannerFixture fixture;
    // The pseudo-terminal gets its name at run time, after the table of rows has been built, so
    // the placeholder is replaced here.
    if (port == u"pty"_s)
        port = fixture.pty.PortName();
    // COM100 is linked to a device that does not exist, as a pulled adapter leaves it.
    QVERIFY(QFile::link(fixture.dir.filePath(u"gone"_s),
                        QDir(fixture.dir.filePath(u"ports"_s)).filePath(u"COM100"_s)));
    // Constructing the object does not open the port; only the busy row does, and it then holds
    // the port through both showings below.
    QSerialPort otherProgram(fixture.pty.LinkPath());
    if (busy)
        QVERIFY(otherProgram.open(QIODevice::ReadOnly));
    QVERIFY(fixture.WriteScanCfg(ScanCfgText(kX9300, port, speed)));
    QVERIFY(fixture.controller.StartUp());

    // The second round shows that a failure is not final: each showing tries again and turns red,
    // and each leaving goes back to white.
    for (int shown = 0; shown < 2; ++shown) {
        fixture.controller.GoodsTabShown();
        QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::Red));
        QVERIFY(!fixture.controller.Reader()->IsRunning());
        fixture.controller.OtherTabShown();
        QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::White));
    }
    // A port that does not open is reported through the indicator alone, never by a message.
    QVERIFY(fixture.prompter.shown.isEmpty());
    // The test's own hold on the port has to end first, or the probe would fail because of it.
    // After that, a free port shows that the failed attempts left nothing open.
    otherProgram.close();
    QVERIFY(fixture.PortIsFree());
}

void TestScannerController::unpluggedPortLeavesReaderAsleep()
{
    ScannerFixture fixture;
    QVERIFY(fixture.StartUpWithScanner());
    fixture.goodsTab.rememberedCell = {3, 1};
    fixture.controller.GoodsTabShown();
    // One code is received first, so the port is known to be open and read when it is pulled.
    QVERIFY(fixture.pty.Write("46000017\r"));
    QTRY_COMPARE(fixture.goodsTab.Barcode(1), u"46000017"_s);

    fixture.pty.Unplug();

    // The indicator turns red by itself, with no change of tab: the reader notices the loss and
    // the controller shows it.
    QTRY_COMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::Red));
    QVERIFY(!fixture.controller.Reader()->IsRunning());
    const double cpuBefore = ThreadCpuSeconds("ScanReader");
    // A negative value would mean there is no such thread: the reader's thread has to outlive the
    // loss of its port, idle.
    QVERIFY(cpuBefore >= 0);
    QElapsedTimer window;
    window.start();
    QTest::qWait(2000); // a measuring window, not a wait for an event
    const double cpuUsed = ThreadCpuSeconds("ScanReader") - cpuBefore;
    const double seconds = double(window.elapsed()) / 1000;
    // The limit is 5% of the measured time, about 0.1 s of CPU in 2 s. A thread that kept retrying
    // the dead port without sleeping would use close to the full 2 s.
    QVERIFY2(cpuUsed < 0.05 * seconds,
             qPrintable(u"reader used %1 s of CPU in %2 s"_s.arg(cpuUsed).arg(seconds)));

    // Shown again, the goods tab finds the port gone.
    fixture.controller.OtherTabShown();
    fixture.controller.GoodsTabShown();
    QCOMPARE(fixture.goodsTab.indicator, Indicator(true, Colour::Red));
}

// No widgets are involved, so a QCoreApplication without a display is enough; its event loop is
// what the QTRY waits run.
QTEST_GUILESS_MAIN(TestScannerController)
#include "tst_scannercontroller.moc"
