// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/CircleShape.h"
#include "common/ConnectionSettings.h"
#include "link/KktLink.h"
#include "scanner/ScannerController.h"
#include "ScannerPty.h"
#include "ScriptedPrompter.h"
#include "link/SerialPortTransport.h"
#include "ui/scanner/SetTarnGoodsTab.h"
#include "params/StringGridModel.h"
#include "ui/params/TFrameSetTarn.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Page indexes in the frame's PageControl1; they have to follow the order of its tabs.
constexpr int kOperatorsTab = 0;
constexpr int kGoodsTab = 1;

// The parameter-set frame as the main window sets it up, with the main window's
// scanner on a pseudo-terminal, wired as the main window wires them.
class GoodsTabFixture
{
public:
    // An empty model stands for a program set up without a scanner, although the port and speed
    // are still written. Scan.cfg is flushed when the constructor ends, which is one reason why
    // start-up is a separate step.
    explicit GoodsTabFixture(const QByteArray& model = "Optic X-9300 (RS-232)",
                             bool kktOnScannerPort = false)
        : m_transport(m_dir.path()), m_link(m_transport), m_frame(m_prompter, m_link, m_settings),
          m_goodsTab(m_frame), m_scanner(m_dir.path(), m_settings, m_goodsTab, m_prompter)
    {
        m_settings.Port.Name = kktOnScannerPort ? m_pty.PortName() : u"COM1"_s;
        QFile scanCfg(m_dir.filePath(u"Scan.cfg"_s));
        if (scanCfg.open(QIODevice::WriteOnly))
            scanCfg.write("[CURRENT]\r\nModelName=" + model +
                          "\r\nComPort=" + m_pty.PortName().toLatin1() + "\r\nSpeedPort=9600\r\n");
        m_frame.InitGrids();
        // These two signals are the scanner's only news of the tabs in this fixture, so they are
        // connected before any tab is switched.
        QObject::connect(&m_frame, &TFrameSetTarn::goodsTabShown, &m_scanner,
                         &ScannerController::GoodsTabShown);
        QObject::connect(&m_frame, &TFrameSetTarn::otherTabShown, &m_scanner,
                         &ScannerController::OtherTabShown);
    }

    // The last steps of the main window's start-up, then the frame on screen.
    bool StartUpAndShow()
    {
        if (!m_pty.IsReady() || !m_scanner.StartUp())
            return false;
        m_frame.show();
        // The tests click with the mouse and check isVisible, and both need the window to be
        // really on screen.
        return QTest::qWaitForWindowExposed(&m_frame);
    }

    // QTabWidget reports only a real change, so showing the current tab again would not reach the
    // scanner.
    void ShowTab(int index) { Find<QTabWidget>(u"PageControl1"_s).setCurrentIndex(index); }

    void ClickGoodsCell(int column, int row)
    {
        QTableView& grid = Find<QTableView>(u"SGBase"_s);
        const QModelIndex cell = grid.model()->index(row, column);
        // A row out of view has no place in the viewport to click, so the grid is scrolled before
        // visualRect is asked for the cell's position, which is in viewport coordinates.
        grid.scrollTo(cell);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    }

    template <typename Widget> Widget& Find(const QString& name)
    {
        // Widgets are looked up by object name and type. The function returns a reference, so a
        // missing widget ends the test program at once.
        auto* widget = m_frame.findChild<Widget*>(name);
        if (!widget)
            qFatal("the frame has no %s", qPrintable(name));
        return *widget;
    }

    // True when all three buttons are in the given state, so passing false asks that every one is
    // disabled, not merely that some are.
    bool KktButtonsEnabled(bool enabled)
    {
        return Find<QPushButton>(u"Button3"_s).isEnabled() == enabled &&
               Find<QPushButton>(u"Button4"_s).isEnabled() == enabled &&
               Find<QPushButton>(u"Button5"_s).isEnabled() == enabled;
    }

    bool PortIsFree() const
    {
        QSerialPort probe(m_pty.LinkPath());
        return probe.open(QIODevice::ReadOnly);
    }

    TFrameSetTarn& Frame() { return m_frame; }
    ScannerPty& Pty() { return m_pty; }
    ScriptedPrompter& Prompter() { return m_prompter; }
    QString Barcode(int row) { return m_frame.GoodsModel().Cells(3, row); }

private:
    // Each member is built from those above it, so the order has to stay: the link needs the
    // transport, the frame the link, the goods tab the frame and the scanner the goods tab. They
    // are destroyed in reverse, the scanner first and the folder last.
    QTemporaryDir m_dir;
    ScannerPty m_pty{m_dir.path()};
    ScriptedPrompter m_prompter;
    TStructSetting m_settings;
    SerialPortTransport m_transport;
    KktLink m_link;
    TFrameSetTarn m_frame;
    SetTarnGoodsTab m_goodsTab;
    ScannerController m_scanner;
};

} // namespace

// Here the real frame takes the place of the fake goods tab: the tests check that tab changes, the
// selected cell, the indicator's widgets and the register buttons are joined to the scanner.
class TestScannerGoodsTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeLandsInSelectedBarcodeCell();
    void anotherTabPausesScanner();
    void scannerOnKktPortDisablesKktButtons();
    void noScannerHidesIndicator();
};

void TestScannerGoodsTab::codeLandsInSelectedBarcodeCell()
{
    GoodsTabFixture fixture;
    QVERIFY(fixture.StartUpAndShow());
    fixture.ShowTab(kGoodsTab);
    auto& shape = fixture.Find<CircleShape>(u"Shape1"_s);
    QVERIFY(shape.isVisible());
    QCOMPARE(shape.BrushColor(), QColor(0, 255, 0));
    QVERIFY(fixture.Find<QLabel>(u"Label14"_s).isVisible());
    fixture.ClickGoodsCell(3, 7);
    // The click alone has to set the remembered cell, as column 3, row 7; the scanner writes to
    // whatever is remembered.
    QCOMPARE(fixture.Frame().GoodsCell(), (RememberedCell{3, 7}));

    QVERIFY(fixture.Pty().Write("4600000000017\r"));

    QTRY_COMPARE(fixture.Barcode(7), u"4600000000017"_s);
    // The editor open on the cell shows the code, so leaving the cell keeps it.
    auto& grid = fixture.Find<QTableView>(u"SGBase"_s);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
    QVERIFY(editor);
    QCOMPARE(editor->text(), u"4600000000017"_s);
    // Clicking elsewhere closes the editor and stores its text in the cell, so an editor still
    // holding the old text would wipe out the code.
    fixture.ClickGoodsCell(1, 8);
    QCOMPARE(fixture.Barcode(7), u"4600000000017"_s);
}

void TestScannerGoodsTab::anotherTabPausesScanner()
{
    GoodsTabFixture fixture;
    QVERIFY(fixture.StartUpAndShow());
    fixture.ShowTab(kGoodsTab);
    // This shows that the port was really held, which gives the check after the tab change its
    // meaning.
    QVERIFY(!fixture.PortIsFree());

    fixture.ShowTab(kOperatorsTab);

    QCOMPARE(fixture.Find<CircleShape>(u"Shape1"_s).BrushColor(), QColor(255, 255, 255));
    QVERIFY(fixture.PortIsFree());
    QVERIFY(fixture.KktButtonsEnabled(true));
}

void TestScannerGoodsTab::scannerOnKktPortDisablesKktButtons()
{
    GoodsTabFixture fixture("Optic X-9300 (RS-232)", true);
    QVERIFY(fixture.StartUpAndShow());
    // The answer must be queued before the tab is shown, because the question is asked during the
    // switch.
    fixture.Prompter().confirmAnswers.enqueue(true);

    fixture.ShowTab(kGoodsTab);

    QCOMPARE(fixture.Prompter().shown.size(), 1);
    QVERIFY(fixture.KktButtonsEnabled(false));
    QCOMPARE(fixture.Find<CircleShape>(u"Shape1"_s).BrushColor(), QColor(0, 255, 0));

    fixture.ShowTab(kOperatorsTab);

    QVERIFY(fixture.KktButtonsEnabled(true));
    QCOMPARE(fixture.Find<CircleShape>(u"Shape1"_s).BrushColor(), QColor(255, 255, 255));
}

void TestScannerGoodsTab::noScannerHidesIndicator()
{
    GoodsTabFixture fixture("");
    QVERIFY(fixture.StartUpAndShow());

    fixture.ShowTab(kGoodsTab);

    QVERIFY(fixture.Prompter().shown.isEmpty());
    // isHidden is true only for a widget hidden itself; a negated isVisible would also pass if
    // merely its page were out of sight.
    QVERIFY(fixture.Find<CircleShape>(u"Shape1"_s).isHidden());
    QVERIFY(fixture.Find<QLabel>(u"Label14"_s).isHidden());
    QVERIFY(fixture.PortIsFree());
}

// Real widgets need a full QApplication, unlike the controller's tests.
QTEST_MAIN(TestScannerGoodsTab)
#include "tst_scannergoodstab.moc"
