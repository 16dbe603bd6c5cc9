// SPDX-License-Identifier: GPL-3.0-or-later
// The barcode scanner in the main window: the scanner part of start-up from
// Scan.cfg, codes from a scanner on a pseudo-terminal into the goods grid, and
// the menu item "Сканер штрих-кода" with its real dialog.
#include "widgets/CircleShape.h"
#include "scanner/ScannerController.h"
#include "ScannerPty.h"
#include "ScriptedPrompter.h"
#include "params/StringGridModel.h"
#include "app/TFormMain.h"
#include "ui/scanner/TFormScannerSetting.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"
#include "ui/scanner/TFrame_X9300.h"
#include "scanner/TScanThread.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the real main window against a scanner played by a pseudo-terminal, and follows a code
// from the serial port to a cell of the goods grid. Each test builds its own ScannerFixture, which
// holds a temporary program folder, the pseudo-terminal, a scripted prompter and the window.
// Showing the window starts the scanner part, which takes its settings from Scan.cfg; the menu
// dialog is the other way in. A test then opens the goods tab, clicks a barcode cell and writes a
// code ending in a carriage return. Whether the reader runs is judged by its own flag, by the
// light and by whether the port can be opened.
constexpr int kOperatorsTab = 0;
constexpr int kGoodsTab = 1;
const QString kX9300 = u"Optic X-9300 (RS-232)"_s;
const QColor kLimeGreen(0, 255, 0);
const QColor kWhite(255, 255, 255);

// A program folder with a scanner on a pseudo-terminal, and the main window on it.
class ScannerFixture
{
public:
    // Without a model there is no Scan.cfg; with one, it names the pseudo-terminal.
    explicit ScannerFixture(const std::optional<QString>& model = std::nullopt)
    {
        // The body runs after the window member is built, so Scan.cfg appears later than the
        // window does. That works because the window has no scanner until it is shown.
        if (!model)
            return;
        QFile file(ScanCfgPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(ScanCfgFor(*model));
    }

    // Scan.cfg as the settings dialog writes it.
    QByteArray ScanCfgFor(const QString& model) const
    {
        // The same text is the input at start-up and the expected output of the dialog, so the
        // CRLF ends and the closing blank line matter to the byte.
        return "[CURRENT]\r\nModelName=" + model.toLatin1() +
               "\r\nComPort=" + m_pty.PortName().toLatin1() + "\r\nSpeedPort=9600\r\n\r\n";
    }

    QString ScanCfgPath() const { return m_dir.filePath(u"Scan.cfg"_s); }
    QByteArray ScanCfgBytes() const
    {
        QFile file(ScanCfgPath());
        // A missing file and an empty one both give an empty array, so a test that cares about the
        // difference has to check that the file exists as well.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TFormMain& Window() { return m_window; }
    // Dereferences the window's pointer, which is null until the window has been shown.
    ScannerController& Scanner() { return *m_window.Scanner(); }
    // Asking for the frame is enough to have it made, so a test about the time before that must
    // not call this, nor the helpers built on it.
    TFrameSetTarn& Tarn() { return *m_window.SetTarnFrame(); }
    ScannerPty& Pty() { return m_pty; }
    ScriptedPrompter& Prompter() { return m_prompter; }

    void ShowGoodsTab()
    {
        // The frame comes up before the tab is chosen, so that the goods page is really on view
        // for the clicks that follow.
        m_window.ShowFrame(&Tarn());
        Tarn().findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(kGoodsTab);
    }
    void ShowOperatorsTab()
    {
        // Switches the tab only; the frame has to be on show already if the page is to be seen.
        Tarn().findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(kOperatorsTab);
    }

    void ClickGoodsCell(int column, int row)
    {
        auto* grid = Tarn().findChild<QTableView*>(u"SGBase"_s);
        const QModelIndex cell = grid->model()->index(row, column);
        // A row such as 12 may lie below the visible part. Without scrolling first, its rectangle
        // would fall outside the viewport and the click would miss the cell.
        grid->scrollTo(cell);
        // The click goes to the viewport because that is the widget which takes mouse events in a
        // Qt table, and visualRect is given in its coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }

    // Column 3 holds the barcode. Cells takes the column first, while a model index takes the row
    // first.
    QString Barcode(int row) { return Tarn().GoodsModel().Cells(3, row); }
    CircleShape& Shape1() { return *Tarn().findChild<CircleShape*>(u"Shape1"_s); }
    QLabel& Label14() { return *Tarn().findChild<QLabel*>(u"Label14"_s); }

    bool ScannerPortIsFree() const
    {
        // QSerialPort locks a port it has opened, so this open fails while the reader holds the
        // device. The probe closes the port again when it goes out of scope.
        QSerialPort probe(m_pty.LinkPath());
        return probe.open(QIODevice::ReadOnly);
    }

    // The dialog is modal, so this returns only after it has closed. What is to be done in the
    // dialog must be scheduled beforehand.
    void TriggerScannerMenu() { m_window.findChild<QAction*>(u"Scanner"_s)->trigger(); }
    // Chooses the X-9300 on the pseudo-terminal at 9600 in the menu's dialog.
    void ApplyX9300();
    // Searches the window's children instead of calling Tarn(), which would make the very frame
    // being counted.
    int TarnFramesMade() const { return int(m_window.findChildren<TFrameSetTarn*>().size()); }

private:
    // The order of these members matters: the pseudo-terminal needs the folder's path, and the
    // window needs both the path and the prompter. Destruction runs backwards, so the window goes
    // first, while the rest still exists.
    QTemporaryDir m_dir;
    ScannerPty m_pty{m_dir.path()};
    ScriptedPrompter m_prompter;
    // The list function answers COM1 whatever it is asked, so the result does not hang on the
    // ports of the machine.
    TFormMain m_window{m_dir.path(), m_prompter,
                       [](const QString&) { return QStringList{u"COM1"_s}; }};
};

// Runs the action on the scanner settings dialog once it is up.
template <typename Action> void WhenScannerDialogOpens(Action action)
{
    // A zero timer fires once an event loop runs, and here that is the loop of the modal dialog.
    // Hence the call comes before the menu is triggered.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<TFormScannerSetting*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(*dialog);
    });
}

void ScannerFixture::ApplyX9300()
{
    const QString port = m_pty.PortName();
    WhenScannerDialogOpens([port](TFormScannerSetting& dialog) {
        // The name ComboBox1 occurs twice in the dialog, here and inside the X-9300 frame.
        // Searching the direct children of Panel1 picks the list of models.
        auto* models = dialog.findChild<QWidget*>(u"Panel1"_s)
                           ->findChild<QComboBox*>(u"ComboBox1"_s, Qt::FindDirectChildrenOnly);
        // End jumps to the last model in the list, which must be the X-9300 for the frame looked
        // up next to be the right one.
        QTest::keyClick(models, Qt::Key_End);
        auto* frame = dialog.findChild<TFrame_X9300*>();
        QTest::keyClicks(frame->findChild<QComboBox*>(u"ComboBox1"_s), port);
        QTest::keyClicks(frame->findChild<QComboBox*>(u"ComboBox2"_s), u"9600"_s);
        QTest::mouseClick(dialog.findChild<QPushButton*>(u"Button2"_s), Qt::LeftButton);
    });
    // Comes last because it blocks until Button2 has closed the dialog.
    TriggerScannerMenu();
}

} // namespace

class TestMainScanner final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpReadsScanCfgAndScansIntoTheGoodsGrid();
    void startUpWithoutScanCfg();
    void scanCfgThatCannotBeMade();
    void menuAppliesX9300AndStartsAtOnce();
    void menuCancelLeavesTheRecordAndThePause();
    void menuBeforeTheFrameIsMadeLightsItWhenMade();
};

void TestMainScanner::startUpReadsScanCfgAndScansIntoTheGoodsGrid()
{
    ScannerFixture fixture(kX9300);
    QVERIFY(fixture.Pty().IsReady());
    TFormMain& window = fixture.Window();
    QVERIFY(!window.FormReady());
    // No scanner exists before the first show, so fixture.Scanner() must not be used yet.
    QCOMPARE(window.Scanner(), nullptr);

    window.show();

    QVERIFY(window.FormReady());
    QCOMPARE(fixture.Scanner().ScanModel(), kX9300);
    QCOMPARE(fixture.Scanner().ScanPort(), fixture.Pty().PortName());
    QCOMPARE(fixture.Scanner().ScanSpeed(), u"9600"_s);
    QTRY_VERIFY(fixture.Scanner().Reader()); // made once the window has been drawn
    QVERIFY(fixture.Scanner().Reader() && !fixture.Scanner().Reader()->IsRunning());
    QVERIFY(fixture.ScannerPortIsFree()); // created paused, port closed

    fixture.ShowGoodsTab();
    QVERIFY(fixture.Scanner().Reader()->IsRunning());
    QCOMPARE(fixture.Shape1().BrushColor(), kLimeGreen);
    QVERIFY(fixture.Label14().isVisible());
    // The state is told in words too, not by the colour alone.
    QCOMPARE(fixture.Shape1().toolTip(), u"Сканер штрих-кода: читает коды"_s);
    QCOMPARE(fixture.Shape1().accessibleDescription(), u"Сканер штрих-кода: читает коды"_s);
    QCOMPARE(fixture.Label14().accessibleDescription(), u"Сканер штрих-кода: читает коды"_s);
    fixture.ClickGoodsCell(3, 12);
    QVERIFY(fixture.Pty().Write("46000000\r"));
    // Writing only hands the bytes over; the code reaches the grid later through the event loop,
    // so the check is repeated until it holds.
    QTRY_COMPARE(fixture.Barcode(12), u"46000000"_s);

    // The GSM frame shown after the goods tab leaves the reader running.
    window.ShowFrame(window.GsmFrame());
    QVERIFY(fixture.Pty().Write("4600000000017\r"));
    // The second code replaces the first in the same cell, which shows that the chosen row is kept
    // while another frame is on view.
    QTRY_COMPARE(fixture.Barcode(12), u"4600000000017"_s);

    // Another tab pauses it.
    window.ShowFrame(&fixture.Tarn());
    fixture.ShowOperatorsTab();
    QVERIFY(!fixture.Scanner().Reader()->IsRunning());
    QCOMPARE(fixture.Shape1().BrushColor(), kWhite);
    QCOMPARE(fixture.Shape1().accessibleDescription(),
             u"Сканер штрих-кода: пауза, коды не читаются"_s);
    QVERIFY(fixture.ScannerPortIsFree());
    QVERIFY(fixture.Prompter().shown.isEmpty());
}

void TestMainScanner::startUpWithoutScanCfg()
{
    ScannerFixture fixture;
    fixture.Window().show();

    QVERIFY(fixture.Window().FormReady());
    QVERIFY(QFileInfo::exists(fixture.ScanCfgPath()));
    // Start-up makes an empty Scan.cfg where there was none, and does so without a message.
    QCOMPARE(fixture.ScanCfgBytes(), QByteArray());
    QCOMPARE(fixture.Scanner().ScanModel(), QString());
    fixture.ShowGoodsTab();
    QVERIFY(fixture.Shape1().isHidden());
    QVERIFY(fixture.Label14().isHidden());
    // The reader exists even with no model chosen, but opening the goods tab does not start it.
    QVERIFY(!fixture.Scanner().Reader()->IsRunning());
    QVERIFY(fixture.Prompter().shown.isEmpty());
}

void TestMainScanner::scanCfgThatCannotBeMade()
{
    ScannerFixture fixture;
    // A folder where the file should be can be neither made nor read.
    QVERIFY(QDir().mkpath(fixture.ScanCfgPath()));

    fixture.Window().show();

    QCOMPARE(fixture.Prompter().shown.size(), 1);
    QCOMPARE(fixture.Prompter().shown.first().kind, ScriptedPrompter::Kind::Error);
    QVERIFY(fixture.Prompter().shown.first().text.contains(u"Scan.cfg"_s));
    QVERIFY(!fixture.Window().FormReady());
    // The rest of the program works without the scanner.
    QVERIFY(fixture.Window().isVisible());
    fixture.ShowGoodsTab();
    fixture.TriggerScannerMenu();
    // One message came from start-up and the second from the menu, so each failed attempt is
    // reported once.
    QCOMPARE(fixture.Prompter().shown.size(), 2); // the dialog cannot read it either
    QCOMPARE(fixture.Window().Config().Scanner, TScanner{});
}

void TestMainScanner::menuAppliesX9300AndStartsAtOnce()
{
    ScannerFixture fixture;
    QVERIFY(fixture.Pty().IsReady());
    fixture.Window().show();
    fixture.ShowGoodsTab();
    // The cell is chosen while the goods tab is up; the code sent at the end must land in this row
    // although another tab is then shown.
    fixture.ClickGoodsCell(3, 2);
    fixture.ShowOperatorsTab(); // the scanner is started by the menu, whatever tab is shown
    QVERIFY(fixture.Shape1().isHidden());

    const QString port = fixture.Pty().PortName();
    fixture.ApplyX9300();

    QCOMPARE(fixture.Window().Config().Scanner, (TScanner{true, port, u"9600"_s, true}));
    QCOMPARE(fixture.ScanCfgBytes(), fixture.ScanCfgFor(kX9300));
    QCOMPARE(fixture.Scanner().ScanModel(), kX9300);
    QVERIFY(fixture.Scanner().Reader()->IsRunning());
    // isHidden looks at the widget's own state, whereas isVisible also depends on its parents, so
    // this holds whichever tab is in front.
    QVERIFY(!fixture.Shape1().isHidden());
    QCOMPARE(fixture.Shape1().BrushColor(), kLimeGreen);
    QVERIFY(fixture.Pty().Write("4600000000017\r"));
    QTRY_COMPARE(fixture.Barcode(2), u"4600000000017"_s);
    QVERIFY(fixture.Prompter().shown.isEmpty());
}

void TestMainScanner::menuCancelLeavesTheRecordAndThePause()
{
    ScannerFixture fixture(kX9300);
    QVERIFY(fixture.Pty().IsReady());
    const QByteArray scanCfg = fixture.ScanCfgBytes();
    fixture.Window().show();
    fixture.ShowGoodsTab();
    QVERIFY(fixture.Scanner().Reader()->IsRunning());

    bool pausedWhileOpen = false;
    // Capturing by reference is sound here, as the action runs inside TriggerScannerMenu below,
    // while the locals are still alive.
    WhenScannerDialogOpens([&](TFormScannerSetting& dialog) {
        pausedWhileOpen = !fixture.Scanner().Reader()->IsRunning() && fixture.ScannerPortIsFree();
        QTest::mouseClick(dialog.findChild<QPushButton*>(u"Button1"_s), Qt::LeftButton);
    });
    fixture.TriggerScannerMenu();

    QVERIFY(pausedWhileOpen);
    // Cancelling does not resume reading, even though the goods tab is still in front.
    QVERIFY(!fixture.Scanner().Reader()->IsRunning());
    QCOMPARE(fixture.Shape1().BrushColor(), kWhite);
    // The record keeps its defaults although Scan.cfg named a scanner: start-up hands the settings
    // to the controller and leaves this record alone.
    QCOMPARE(fixture.Window().Config().Scanner, TScanner{});
    QCOMPARE(fixture.ScanCfgBytes(), scanCfg);
}

void TestMainScanner::menuBeforeTheFrameIsMadeLightsItWhenMade()
{
    ScannerFixture fixture;
    QVERIFY(fixture.Pty().IsReady());
    fixture.Window().show();
    QCOMPARE(fixture.TarnFramesMade(), 0);

    fixture.ApplyX9300();

    // The scanner reads at once; its light waits for the frame that holds it.
    QCOMPARE(fixture.TarnFramesMade(), 0);
    QVERIFY(fixture.Scanner().Reader()->IsRunning());
    // Shape1() goes through Tarn() and so makes the frame at this point, which is why the count of
    // zero is taken just before.
    QVERIFY(!fixture.Shape1().isHidden());
    QCOMPARE(fixture.Shape1().BrushColor(), kLimeGreen);
    QCOMPARE(fixture.Shape1().accessibleDescription(), u"Сканер штрих-кода: читает коды"_s);
    QVERIFY(!fixture.Label14().isHidden());
    fixture.ShowGoodsTab();
    fixture.ClickGoodsCell(3, 7);
    QVERIFY(fixture.Pty().Write("46000007\r"));
    QTRY_COMPARE(fixture.Barcode(7), u"46000007"_s);
    QVERIFY(fixture.Prompter().shown.isEmpty());
}

QTEST_MAIN(TestMainScanner)
#include "tst_mainscanner.moc"
