// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ConnectionSettings.h"
#include "FakeGoodsTab.h"
#include "ui/scanner/RunScannerSettings.h"
#include "scanner/ScannerController.h"
#include "ui/scanner/ScannerIndicatorColour.h"
#include "ScannerPty.h"
#include "ScriptedPrompter.h"
#include "ui/scanner/TFormScannerSetting.h"
#include "ui/scanner/TFrame_X9300.h"
#include "scanner/TScanThread.h"

#include "common/SerialPortName.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Plays the user in the scanner settings dialog with key presses and mouse clicks, then compares
// what the dialog shows, what Scan.cfg holds byte for byte and how the running scanner reacts.
// SettingsFixture gives a test a temporary program folder, and MenuFixture adds a controller
// reading from a pseudo-terminal. A stored Scan.cfg has to be written before the dialog is made,
// because its values are selected on creation. The dialog tests show the dialog without blocking;
// the menu tests go through a modal run and act from a timer inside it.
const QString kX9300 = u"Optic X-9300 (RS-232)"_s;

// Builds the exact bytes of the file: one section, three keys in fixed order, CRLF ends and a
// closing blank line. COM3 at 9600 ends in "ComPort=COM3\r\nSpeedPort=9600\r\n\r\n"; an empty
// argument leaves its key in place with nothing after the equals sign.
QByteArray ScanCfgBytes(const QString& model, const QString& port, const QString& speed)
{
    return (u"[CURRENT]\r\nModelName="_s + model + u"\r\nComPort="_s + port + u"\r\nSpeedPort="_s +
            speed + u"\r\n\r\n"_s)
        .toLatin1();
}

// The dialog's controls as the user finds them.
struct DialogControls
{
    // The frame has a ComboBox1 of its own, so the model list is looked up among the direct
    // children of Panel1. Members are initialised in the order of their declaration, so frame has
    // to stay declared before portList and speedList, which are searched for inside it. The
    // pointers are borrowed and end with the dialog.
    explicit DialogControls(TFormScannerSetting& dialog)
        : modelList(dialog.findChild<QWidget*>(u"Panel1"_s)
                        ->findChild<QComboBox*>(u"ComboBox1"_s, Qt::FindDirectChildrenOnly)),
          frame(dialog.findChild<TFrame_X9300*>()),
          portList(frame->findChild<QComboBox*>(u"ComboBox1"_s)),
          speedList(frame->findChild<QComboBox*>(u"ComboBox2"_s)),
          apply(dialog.findChild<QPushButton*>(u"Button2"_s)),
          cancel(dialog.findChild<QPushButton*>(u"Button1"_s))
    {
    }

    // The user's choices: keys on the closed lists, as the keyboard makes them.
    void ChooseNoScanner() const { QTest::keyClick(modelList, Qt::Key_Home); }
    // End moves to the last entry, which is the X-9300 as long as the list has its two entries.
    void ChooseX9300() const { QTest::keyClick(modelList, Qt::Key_End); }
    // A closed list searches by the prefix typed so far, so "COM12" matches COM1 on its way to
    // COM12. Both texts must be entries of their lists; an empty text sends no key and leaves the
    // selection alone.
    void ChoosePortAndSpeed(const QString& port, const QString& speed) const
    {
        QTest::keyClicks(portList, port);
        QTest::keyClicks(speedList, speed);
    }

    // Entry 0 is no scanner, entry 1 the X-9300.
    QComboBox* modelList;
    // Visible just while the X-9300 is the chosen model.
    TFrame_X9300* frame;
    // Holds COM1 to COM99, so COMn is entry n - 1.
    QComboBox* portList;
    QComboBox* speedList;
    // Button2 accepts the dialog and Button1 rejects it; the numbers do not follow the order used
    // here.
    QPushButton* apply;
    QPushButton* cancel;
};

// Keeps the order of the list, so one comparison covers the texts, their order and their number.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

// A program folder for Scan.cfg and the prompter of the dialog's errors.
struct SettingsFixture
{
    QString ScanCfgPath() const { return dir.filePath(u"Scan.cfg"_s); }

    // Opened without text mode, so the CRLF ends reach the disk as given. Old content is
    // truncated, and the file is closed on return, before a dialog can read it. False means that
    // it could not be opened or was written short.
    bool WriteScanCfg(const QByteArray& bytes) const
    {
        QFile file(ScanCfgPath());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // A file that cannot be opened gives a null array, which compares equal to an empty one. A
    // test that cares whether the file exists has to ask for that separately.
    QByteArray ScanCfg() const
    {
        QFile file(ScanCfgPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns null when the dialog could not be made. It uses show() instead of exec(), so control
    // comes back to the test, which sends the events itself and owns the dialog. The dialog is
    // given the fixture's prompter, so the fixture is declared before it.
    std::unique_ptr<TFormScannerSetting> ShownDialog()
    {
        std::unique_ptr<TFormScannerSetting> dialog =
            TFormScannerSetting::Create(dir.path(), prompter);
        if (dialog)
            dialog->show();
        return dialog;
    }

    // Removed together with Scan.cfg when the fixture ends.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
};

// The main window's scanner over a pseudo-terminal, and its menu item.
struct MenuFixture : SettingsFixture
{
    // Runs after the members are built, so the controller already exists when the name is set;
    // what counts is that it is set before StartUp.
    MenuFixture() { settings.Port.Name = u"COM1"_s; }

    // Runs the menu item; user plays the user in the dialog once it is shown. The
    // dialog is cancelled when user leaves it open.
    std::optional<TScanCfg> RunMenu(const std::function<void(TFormScannerSetting&)>& user)
    {
        // RunScannerSettings blocks in the dialog's own event loop, so the user's part is queued
        // beforehand and runs once that loop turns.
        QTimer::singleShot(0, [&user] {
            auto* dialog = qobject_cast<TFormScannerSetting*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Runs after user returns. A dialog left open would keep the modal loop, and the test
            // with it, waiting for ever. One closed by a button is hidden by then and keeps its
            // result.
            const auto closeAnyway = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            user(*dialog);
        });
        // Comes back when the dialog has closed. The result is empty after a cancel, but also
        // after applying no scanner.
        return RunScannerSettings(controller, prompter, nullptr);
    }

    // QSerialPort opens a port exclusively, so the probe fails while the scanner holds it. The
    // probe closes again on return and leaves the port as it was.
    bool PortIsFree() const
    {
        QSerialPort probe(pty.LinkPath());
        return probe.open(QIODevice::ReadOnly);
    }

    // Gets the same folder as the controller. Tests put its PortName in Scan.cfg or type it into
    // the port list to make the scanner open this terminal.
    ScannerPty pty{dir.path()};
    TStructSetting settings;
    FakeGoodsTab goodsTab;
    // Declared last so that it is destroyed first, while the settings, goods tab and prompter
    // handed to it still exist.
    ScannerController controller{dir.path(), settings, goodsTab, prompter};
};

} // namespace

// The slots share no state: each one that needs a fixture makes its own, so a test can be run
// alone. A slot ending in _data supplies the rows for the slot it is named after.
class TestScannerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstUseCreatesEmptyScanCfg();
    void storedSettingsAreSelected_data();
    void storedSettingsAreSelected();
    void x9300NoneX9300EmptiesPortAndSpeed();
    void applyWritesThreeKeysPlainlyInOrder_data();
    void applyWritesThreeKeysPlainlyInOrder();
    void cancelLeavesScanCfgUnchanged();
    void failedWriteKeepsDialogOpen();
    void scanCfgThatCannotBeMadeGivesNoDialog();
    void portListDescribesPortsReadWhenOpened();
    void menuAppliesX9300AndStartsScannerAtOnce();
    void menuCancelKeepsScannerPaused();
    void menuNoScannerTakesEffectAtNextStart();
    void indicatorColours_data();
    void indicatorColours();
};

void TestScannerSettings::firstUseCreatesEmptyScanCfg()
{
    SettingsFixture fixture;
    const std::unique_ptr<TFormScannerSetting> dialog = fixture.ShownDialog();
    QVERIFY(dialog);
    const DialogControls controls(*dialog);

    // Existence is checked on its own, because ScanCfg() gives an empty array for a missing file
    // too.
    QVERIFY(QFile::exists(fixture.ScanCfgPath()));
    QCOMPARE(fixture.ScanCfg(), QByteArray());
    QCOMPARE(dialog->windowTitle(), u"Настройки сканера штрих-кода"_s);
    QCOMPARE(Items(controls.modelList), (QStringList{u"Не использовать сканер"_s, kX9300}));
    QCOMPARE(controls.modelList->currentIndex(), 0);
    QVERIFY(!controls.frame->isVisible());
    QCOMPARE(dialog->ScanCfg(), TScanCfg());

    controls.ChooseX9300();

    QVERIFY(controls.frame->isVisible());
    // Choosing the model preselects neither port nor speed. Index -1 is no selection, and the
    // dialog then reports the model with two empty strings.
    QCOMPARE(controls.portList->currentIndex(), -1);
    QCOMPARE(controls.speedList->currentIndex(), -1);
    QCOMPARE(dialog->ScanCfg(), (TScanCfg{kX9300, QString(), QString()}));
    QStringList ports;
    for (int n = 1; n <= 99; ++n)
        ports.append(u"COM"_s + QString::number(n));
    QCOMPARE(Items(controls.portList), ports);
    QCOMPARE(Items(controls.speedList),
             (QStringList{u"600"_s, u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"19200"_s,
                          u"38400"_s, u"57600"_s, u"115200"_s}));
    // These three values are labels and not lists, so the user can read them but not change them.
    for (const auto& [panel, text] :
         {std::pair{u"Panel1"_s, u"8 бит"_s}, std::pair{u"Panel2"_s, u"1 стоп бит"_s},
          std::pair{u"Panel3"_s, u"Нет"_s}})
        QCOMPARE(controls.frame->findChild<QLabel*>(panel)->text(), text);
}

void TestScannerSettings::storedSettingsAreSelected_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("x9300Shown");
    QTest::addColumn<QString>("portShown"); // empty: no selection
    QTest::addColumn<QString>("speedShown");
    QTest::addColumn<TScanCfg>("scanCfg");

    QTest::newRow("X-9300") << ScanCfgBytes(kX9300, u"COM3"_s, u"9600"_s) << true << u"COM3"_s
                            << u"9600"_s << TScanCfg{kX9300, u"COM3"_s, u"9600"_s};
    // COM03 is not taken for COM3, and 14400 is not among the nine speeds. The lists therefore
    // show no selection, while ScanCfg() still reports the stored texts.
    QTest::newRow("port and speed not in the lists")
        << ScanCfgBytes(kX9300, u"COM03"_s, u"14400"_s) << true << QString() << QString()
        << TScanCfg{kX9300, u"COM03"_s, u"14400"_s};
    // The name differs from the known one in letter case alone, which is enough to count as no
    // scanner; the stored port and speed are then dropped as well.
    QTest::newRow("unknown model") << ScanCfgBytes(u"Optic x-9300 (rs-232)"_s, u"COM3"_s, u"9600"_s)
                                   << false << QString() << QString() << TScanCfg();
    // The DEL characters around the name are not stripped, so it does not match the known model.
    QTest::newRow("values are taken plainly")
        << ScanCfgBytes(u"\x7F"_s + kX9300 + u"\x7F"_s, u"COM3"_s, u"9600"_s) << false << QString()
        << QString() << TScanCfg();
}

void TestScannerSettings::storedSettingsAreSelected()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, x9300Shown);
    QFETCH(QString, portShown);
    QFETCH(QString, speedShown);
    QFETCH(TScanCfg, scanCfg);
    SettingsFixture fixture;
    // Has to come before ShownDialog, which would otherwise find no file and create an empty one.
    QVERIFY(fixture.WriteScanCfg(file));

    const std::unique_ptr<TFormScannerSetting> dialog = fixture.ShownDialog();

    QVERIFY(dialog);
    const DialogControls controls(*dialog);
    QCOMPARE(controls.modelList->currentIndex(), x9300Shown ? 1 : 0);
    QCOMPARE(controls.frame->isVisible(), x9300Shown);
    // currentText() is empty when nothing is selected, so the empty columns of the rows check for
    // no selection.
    QCOMPARE(controls.portList->currentText(), portShown);
    QCOMPARE(controls.speedList->currentText(), speedShown);
    QCOMPARE(dialog->ScanCfg(), scanCfg);
    // Opening the dialog must not rewrite the file, not even when its values were not recognised.
    QCOMPARE(fixture.ScanCfg(), file);
}

void TestScannerSettings::x9300NoneX9300EmptiesPortAndSpeed()
{
    SettingsFixture fixture;
    QVERIFY(fixture.WriteScanCfg(ScanCfgBytes(kX9300, u"COM3"_s, u"9600"_s)));
    const std::unique_ptr<TFormScannerSetting> dialog = fixture.ShownDialog();
    QVERIFY(dialog);
    const DialogControls controls(*dialog);

    controls.ChooseNoScanner();
    QVERIFY(!controls.frame->isVisible());
    // Leaving the model clears the port and speed that came from the file, so that they cannot
    // return unnoticed with the model.
    QCOMPARE(dialog->ScanCfg(), TScanCfg());

    controls.ChooseX9300();
    QVERIFY(controls.frame->isVisible());
    // The lists still show the earlier choice; only the user's picks count.
    QCOMPARE(controls.portList->currentText(), u"COM3"_s);
    QCOMPARE(controls.speedList->currentText(), u"9600"_s);
    QCOMPARE(dialog->ScanCfg(), (TScanCfg{kX9300, QString(), QString()}));

    // Apply accepts a model without port and speed and writes their keys with empty values, even
    // though the lists still display COM3 and 9600.
    QTest::mouseClick(controls.apply, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(fixture.ScanCfg(), ScanCfgBytes(kX9300, QString(), QString()));
}

void TestScannerSettings::applyWritesThreeKeysPlainlyInOrder_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("x9300");
    QTest::addColumn<QString>("port"); // typed into the lists
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QByteArray>("after");

    // The null array stands for no file at all before the dialog is opened.
    QTest::newRow("X-9300 on COM12 at 19200") << QByteArray() << true << u"COM12"_s << u"19200"_s
                                              << ScanCfgBytes(kX9300, u"COM12"_s, u"19200"_s);
    // The old values are replaced, and the keys do not appear a second time.
    QTest::newRow("X-9300 on COM99 at 115200")
        << ScanCfgBytes(kX9300, u"COM3"_s, u"600"_s) << true << u"COM99"_s << u"115200"_s
        << ScanCfgBytes(kX9300, u"COM99"_s, u"115200"_s);
    // No scanner is stored as three keys with empty values; the file is neither removed nor
    // emptied.
    QTest::newRow("no scanner") << ScanCfgBytes(kX9300, u"COM3"_s, u"9600"_s) << false << QString()
                                << QString() << ScanCfgBytes(QString(), QString(), QString());
    // The old text also lacks the closing blank line that the expected one has, so the section has
    // to be written anew and not patched.
    QTest::newRow("DEL-marked values written plainly")
        << QByteArray(
               "[CURRENT]\r\nModelName=\x7F\x7F\r\nComPort=\x7F\x7F\r\nSpeedPort=\x7F\x7F\r\n")
        << true << u"COM5"_s << u"4800"_s << ScanCfgBytes(kX9300, u"COM5"_s, u"4800"_s);
}

void TestScannerSettings::applyWritesThreeKeysPlainlyInOrder()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, x9300);
    QFETCH(QString, port);
    QFETCH(QString, speed);
    QFETCH(QByteArray, after);
    SettingsFixture fixture;
    // isNull() and not isEmpty(): null means that the dialog is to create the file itself.
    if (!before.isNull())
        QVERIFY(fixture.WriteScanCfg(before));
    const std::unique_ptr<TFormScannerSetting> dialog = fixture.ShownDialog();
    QVERIFY(dialog);
    const DialogControls controls(*dialog);

    if (x9300) {
        controls.ChooseX9300();
        controls.ChoosePortAndSpeed(port, speed);
    } else {
        controls.ChooseNoScanner();
    }
    // Choosing writes nothing. Until Apply the file is as it was, or empty where the dialog has
    // just created it.
    QCOMPARE(fixture.ScanCfg(), before.isNull() ? QByteArray() : before);
    QTest::mouseClick(controls.apply, Qt::LeftButton);

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(fixture.ScanCfg(), after);
    // A successful write shows no message.
    QVERIFY(fixture.prompter.shown.isEmpty());
}

void TestScannerSettings::cancelLeavesScanCfgUnchanged()
{
    SettingsFixture fixture;
    const QByteArray before = ScanCfgBytes(kX9300, u"COM3"_s, u"9600"_s);
    QVERIFY(fixture.WriteScanCfg(before));
    const std::unique_ptr<TFormScannerSetting> dialog = fixture.ShownDialog();
    QVERIFY(dialog);
    const DialogControls controls(*dialog);
    // Both picks differ from the stored values, so a write on cancel would show in the file.
    controls.ChoosePortAndSpeed(u"COM4"_s, u"1200"_s);

    QTest::mouseClick(controls.cancel, Qt::LeftButton);

    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(fixture.ScanCfg(), before);
}

void TestScannerSettings::failedWriteKeepsDialogOpen()
{
    SettingsFixture fixture;
    const std::unique_ptr<TFormScannerSetting> dialog = fixture.ShownDialog();
    QVERIFY(dialog);
    const DialogControls controls(*dialog);
    controls.ChooseX9300();
    // A folder in place of the file cannot be written.
    QVERIFY(QFile::remove(fixture.ScanCfgPath()));
    // The first step works because the opened dialog has already created the file.
    QVERIFY(QDir(fixture.dir.path()).mkdir(u"Scan.cfg"_s));

    QTest::mouseClick(controls.apply, Qt::LeftButton);

    QCOMPARE(fixture.prompter.shown.size(), 1);
    QCOMPARE(fixture.prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    QVERIFY(fixture.prompter.shown.first().text.contains(u"Scan.cfg"_s));
    // The dialog stays open with its choices, so the user can clear the cause and apply again.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->ScanCfg(), (TScanCfg{kX9300, QString(), QString()}));
}

void TestScannerSettings::scanCfgThatCannotBeMadeGivesNoDialog()
{
    SettingsFixture fixture;
    ScriptedPrompter prompter;

    // The missing folder is not created on the way, so Scan.cfg cannot be made and Create returns
    // null after one error.
    QVERIFY(!TFormScannerSetting::Create(fixture.dir.filePath(u"absent"_s), prompter));

    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    QVERIFY(prompter.shown.first().text.contains(u"Scan.cfg"_s));
}

// The entries stay the names COM1 … COM99; a port that is there shows its
// device beside its name in the opened list, and one plugged in while the
// dialog is open is there when the list is opened again.
void TestScannerSettings::portListDescribesPortsReadWhenOpened()
{
    SettingsFixture fixture;
    QVERIFY(fixture.WriteScanCfg(ScanCfgBytes(kX9300, u"COM3"_s, u"9600"_s)));
    const std::unique_ptr<TFormScannerSetting> dialog = fixture.ShownDialog();
    QVERIFY(dialog);
    const DialogControls controls(*dialog);
    // Made after the dialog, so the first reading of the ports cannot know it.
    const ScannerPty pluggedIn(fixture.dir.path());
    QVERIFY(pluggedIn.IsReady());
    // Entries count from zero: COM5 is entry 4.
    const int entry = SerialPortName::ComNumber(pluggedIn.PortName()) - 1;
    // The link is resolved to the real device, so a COM5 that leads to /dev/pts/3 reads "COM5 —
    // /dev/pts/3".
    const QString described = pluggedIn.PortName() + u" — "_s +
                              QFileInfo(pluggedIn.LinkPath()).canonicalFilePath();
    QCOMPARE(controls.portList->itemData(entry, Qt::AccessibleTextRole).toString(),
             pluggedIn.PortName()); // read before it was plugged in

    // Opening the list reads the ports again; the checks below depend on this call.
    controls.portList->showPopup();

    QAbstractItemView* opened = controls.portList->view();
    QTRY_VERIFY(opened->isVisible());
    // The description is added to the existing entry. No entry is inserted, and itemText() stays
    // the bare name, which is what goes into the settings.
    QCOMPARE(controls.portList->count(), 99);
    QCOMPARE(controls.portList->itemText(entry), pluggedIn.PortName());
    QCOMPARE(controls.portList->currentText(), u"COM3"_s); // the choice stays
    const QModelIndex shown = opened->model()->index(entry, 0);
    QCOMPARE(shown.data(Qt::AccessibleTextRole).toString(), described);
    QCOMPARE(shown.data(Qt::ToolTipRole).toString(), described);
    // The opened list draws the described text, not the bare name.
    QVERIFY(opened->sizeHintForIndex(shown).width() >=
            opened->fontMetrics().horizontalAdvance(described));
    // The opened list has to be widened too, or the long text would be cut off.
    QVERIFY(opened->width() >= opened->fontMetrics().horizontalAdvance(described));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(opened);
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), u"COM порт"_s);

    // An entry scrolled out of view has no place in the viewport to click on, so it is brought
    // into view first.
    opened->scrollTo(shown);
    QTest::mouseClick(opened->viewport(), Qt::LeftButton, {}, opened->visualRect(shown).center());

    QTRY_VERIFY(!opened->isVisible());
    // The pick yields the bare name and not the described text.
    QCOMPARE(dialog->ScanCfg().ComPort, pluggedIn.PortName());
}

void TestScannerSettings::menuAppliesX9300AndStartsScannerAtOnce()
{
    MenuFixture fixture;
    QVERIFY(fixture.pty.IsReady());
    QVERIFY(fixture.controller.StartUp());
    QCOMPARE(fixture.goodsTab.indicator,
             (ScannerIndicator{false, false, ScannerIndicator::Colour::White}));
    // The barcode read further down has to arrive in item 1, the second number here.
    fixture.goodsTab.rememberedCell = {3, 1};

    const std::optional<TScanCfg> applied = fixture.RunMenu([&](TFormScannerSetting& dialog) {
        const DialogControls controls(dialog);
        controls.ChooseX9300();
        controls.ChoosePortAndSpeed(fixture.pty.PortName(), u"9600"_s);
        QTest::mouseClick(controls.apply, Qt::LeftButton);
    });

    const TScanCfg expected{kX9300, fixture.pty.PortName(), u"9600"_s};
    QCOMPARE(applied, expected);
    QCOMPARE(fixture.ScanCfg(), ScanCfgBytes(kX9300, fixture.pty.PortName(), u"9600"_s));
    // The controller takes over the applied values in this run, without another StartUp.
    QCOMPARE(fixture.controller.ScanModel(), kX9300);
    QCOMPARE(fixture.controller.ScanPort(), fixture.pty.PortName());
    QCOMPARE(fixture.controller.ScanSpeed(), u"9600"_s);
    QCOMPARE(fixture.goodsTab.indicator,
             (ScannerIndicator{true, true, ScannerIndicator::Colour::LimeGreen}));
    // The carriage return ends the code and is not part of the stored barcode. The scanner reads
    // in its own time, hence the wait.
    QVERIFY(fixture.pty.Write("4600000000017\r"));
    QTRY_COMPARE(fixture.goodsTab.Barcode(1), u"4600000000017"_s);
}

void TestScannerSettings::menuCancelKeepsScannerPaused()
{
    MenuFixture fixture;
    const QByteArray scanCfg = ScanCfgBytes(kX9300, fixture.pty.PortName(), u"9600"_s);
    QVERIFY(fixture.WriteScanCfg(scanCfg));
    QVERIFY(fixture.controller.StartUp());
    // StartUp is followed by showing the goods tab, after which the reader is running and holds
    // the port.
    fixture.controller.GoodsTabShown();
    QVERIFY(fixture.controller.Reader()->IsRunning());
    bool pausedWhileOpen = false;

    const std::optional<TScanCfg> applied = fixture.RunMenu([&](TFormScannerSetting& dialog) {
        // Noted while the dialog is open, since the state is not visible from outside the modal
        // run; the check follows afterwards.
        pausedWhileOpen = !fixture.controller.Reader()->IsRunning() && fixture.PortIsFree();
        const DialogControls controls(dialog);
        controls.ChoosePortAndSpeed(u"COM4"_s, u"1200"_s);
        QTest::mouseClick(controls.cancel, Qt::LeftButton);
    });

    QVERIFY(!applied);
    QVERIFY(pausedWhileOpen);
    QCOMPARE(fixture.ScanCfg(), scanCfg);
    // Cancelling does not resume the scanner. It stays stopped with its port released, and the
    // indicator is white.
    QVERIFY(!fixture.controller.Reader()->IsRunning());
    QVERIFY(fixture.PortIsFree());
    QCOMPARE(fixture.goodsTab.indicator,
             (ScannerIndicator{true, true, ScannerIndicator::Colour::White}));
}

void TestScannerSettings::menuNoScannerTakesEffectAtNextStart()
{
    MenuFixture fixture;
    QVERIFY(fixture.WriteScanCfg(ScanCfgBytes(kX9300, fixture.pty.PortName(), u"9600"_s)));
    QVERIFY(fixture.controller.StartUp());
    fixture.controller.GoodsTabShown();

    const std::optional<TScanCfg> applied = fixture.RunMenu([](TFormScannerSetting& dialog) {
        const DialogControls controls(dialog);
        controls.ChooseNoScanner();
        QTest::mouseClick(controls.apply, Qt::LeftButton);
    });

    // Empty although Apply was pressed and the file was written: the running controller gets no
    // new settings.
    QVERIFY(!applied);
    QCOMPARE(fixture.ScanCfg(), ScanCfgBytes(QString(), QString(), QString()));
    // The controller keeps the model it started with, so the old scanner can still be started in
    // this run.
    QCOMPARE(fixture.controller.ScanModel(), kX9300);
    QVERIFY(!fixture.controller.Reader()->IsRunning());
    QVERIFY(fixture.PortIsFree());
    // Shown again, the goods tab starts the scanner of this run.
    fixture.controller.GoodsTabShown();
    QVERIFY(fixture.controller.Reader()->IsRunning());
}

// Lime green is full green here, 0, 255, 0, and not the web colour limegreen, 50, 205, 50.
void TestScannerSettings::indicatorColours_data()
{
    QTest::addColumn<ScannerIndicator::Colour>("state");
    QTest::addColumn<QColor>("brush");

    QTest::newRow("white") << ScannerIndicator::Colour::White << QColor(255, 255, 255);
    QTest::newRow("lime green") << ScannerIndicator::Colour::LimeGreen << QColor(0, 255, 0);
    QTest::newRow("red") << ScannerIndicator::Colour::Red << QColor(255, 0, 0);
}

void TestScannerSettings::indicatorColours()
{
    QFETCH(ScannerIndicator::Colour, state);
    QFETCH(QColor, brush);

    QCOMPARE(ScannerIndicatorColour(state), brush);
}

// The dialog needs a QApplication, which this macro creates.
QTEST_MAIN(TestScannerSettings)
#include "tst_scannersettings.moc"
