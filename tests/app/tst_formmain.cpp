// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up with its messages, the menu through a run, the
// frames in the content area, the caption, closing (also mid-transfer), the
// file actions refused while a transfer runs, and the status line.
#include "common/ConnectionSettings.h"
#include "common/TransferSettings.h"
#include "app/FileVersion.h"
#include "KktSimProcess.h"
#include "ScriptedPrompter.h"
#include "SettingsFolderMessage.h"
#include "params/StringGridModel.h"
#include "app/TFormMain.h"
#include "app/TFormSett.h"
#include "app/TFormVersion.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"
#include "common/Windows1251.h"
#include "link/KktTextCodec.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#include <QTest>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tests compare this text whole with what the prompter recorded, so the wording and the \r\n
// breaks have to match the program's to the character.
const QString kBusyMessage = u"ВНИМАНИЕ!\r\nИдет обмен с ККТ!\r\nДождитесь его окончания."_s;
const QString kNoPortsMessage =
    u"ВНИМАНИЕ!\r\nНа ПК не обнаружено ни одного COM порта!\r\nСвязь с ККТ не будет установлена!"_s;

// Stands in for the real port search: the folder argument is ignored and the given list comes
// back, so a test does not depend on the ports of the PC it runs on. The list is captured by value
// because callers pass temporaries that are gone before the window asks. An empty list brings up
// the message about missing ports.
TFormMain::PortEnumerator Ports(const QStringList& ports)
{
    return [ports](const QString&) { return ports; };
}

// ProgSett.ini in the emulator's program folder, naming its port.
bool SaveSimSettings(const KktSimProcess& sim, qint32 speed)
{
    TStructSetting settings;
    settings.Port.Name = sim.comName();
    // The emulator has to run at the same speed, so a caller that starts it with --baud passes the
    // same number here. The fields not set keep the defaults of TStructSetting.
    settings.Port.Speed = speed;
    settings.Port.TimeOut = 1000;
    return SaveSettings(ProgSettPath(sim.programDir()), settings);
}

// Counts the times a widget is shown or hidden.
class ShowHideCounter final : public QObject
{
public:
    explicit ShowHideCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    // Returns false for each event so that the watched widget still handles it; the counter looks
    // on and changes nothing.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++count;
        return false;
    }
};

// Runs the action once the modal window it opens is up.
template <typename Window, typename Action> void WhenModalOpens(Action action)
{
    // Has to be called before the step that opens the window. That step blocks in the window's own
    // event loop, and the zero timer fires inside it. The action must therefore close the window,
    // or the test never gets past the trigger. Since the caller is still blocked meanwhile, an
    // action may capture the caller's locals by reference.
    QTimer::singleShot(0, [action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        // Catches both no modal window and one of another type. QVERIFY returns from this lambda
        // alone: the failure is recorded, but the calling test goes on.
        QVERIFY(window);
        action(window);
    });
}

} // namespace

// Each slot builds its own window over a temporary folder or the emulator's program folder, drives
// it through object names and signals as a user would, and then checks the window, the recorded
// messages, the settings file or the frames the emulator received. Tests that need a register
// start a fresh KktSimProcess, and a slot ending in _data supplies the rows for the slot of the
// same name.
class TestFormMain final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void startWithoutSettingsFile();
    void settingsFileThatCannotBeRead();
    void rootIsWarnedInTheStatusBar();
    void noComPorts();
    void captionCarriesTheVersion();
    void menuItems_data();
    void menuItems();
    void menuStatesThroughTheRun();
    void showFrameTwiceChangesNothing();
    void settingsSavedOnClose();
    void versionWindow();
    void emptyAreaSaysWhatToDo();
    void settingsDialogShowsPortDetails();
    void closeDuringTransferAsksAndNoLetsItRun();
    void closeDuringTarnTransferAsksAndLoadIsRefused();
    void closeDuringTransferYesStopsAndCloses_data();
    void closeDuringTransferYesStopsAndCloses();
    void exchangeLogOneLinePerCommandWithoutSecrets();
    void transferSettingsRemembered();
    void fileActionsDuringTransferAreRefused_data();
    void fileActionsDuringTransferAreRefused();
    void refusedPasteShowsOnTheStatusLine();

private:
    QAction* Item(TFormMain& window, const QString& name) const;
    void ApplySettingsDialog(TFormMain& window, int portIndex);

    // One prompter serves all windows of the run: it records messages in shown and answers from
    // the queues confirmAnswers and fileNames. Answers must be queued before the step that asks
    // for them.
    ScriptedPrompter m_prompter;
};

// Qt Test calls this before each test function and again before each data row. The prompter lives
// as long as the test object, so without the reset one test would see the messages of the one
// before.
void TestFormMain::init()
{
    m_prompter.clear();
    // A refused action leaves its file name unasked.
    m_prompter.fileNames.clear();
}

// Finds a menu entry by object name, whether it is a submenu or a plain action. A submenu is a
// QMenu, so its menuAction() stands for it, and callers can read text, shortcut and enabled state
// the same way for both. The result is null when neither carries the name, which menuItems()
// checks.
QAction* TestFormMain::Item(TFormMain& window, const QString& name) const
{
    if (auto* menu = window.findChild<QMenu*>(name))
        return menu->menuAction();
    return window.findChild<QAction*>(name);
}

// Chooses a port in the connection dialog and applies it. The index counts rows of the combo box,
// which follow the order of ComList(): with COM1 and COM3 offered, index 1 picks COM3. On return
// the dialog is closed and Settings() holds the choice, but nothing is on disk yet, as
// settingsSavedOnClose() checks.
void TestFormMain::ApplySettingsDialog(TFormMain& window, int portIndex)
{
    WhenModalOpens<TFormSett>([portIndex](TFormSett* dialog) {
        dialog->findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentIndex(portIndex);
        dialog->findChild<QPushButton*>(u"Button2"_s)->click();
    });
    Item(window, u"N4"_s)->trigger();
}

// A missing settings file is no error: start-up creates it, works with defaults and shows no
// message.
void TestFormMain::startWithoutSettingsFile()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s, u"COM3"_s}));
    // The constructor does not run the start-up; show() does. Tests that replace something in the
    // window, such as the folder opener, do so between the two.
    QVERIFY(!window.FormReady());
    window.show();

    QVERIFY(window.FormReady());
    QVERIFY(window.SettingsLoaded());
    QVERIFY(m_prompter.shown.isEmpty());
    QFile created(ProgSettPath(dir.path()));
    QVERIFY(created.exists());
    // The defaults checked below exist in memory alone. The new file stays empty until something
    // is saved.
    QCOMPARE(created.size(), 0);
    const TStructSetting& settings = window.Settings();
    QCOMPARE(settings.Port.Name, QString());
    QCOMPARE(settings.Port.Speed, 19200);
    QCOMPARE(settings.Port.TimeOut, 3500);
    QCOMPARE(settings.NumKKT, 0);
    QCOMPARE(window.ComList(), (QStringList{u"COM1"_s, u"COM3"_s}));
    QVERIFY(window.GsmFrame() && !window.GsmFrame()->isVisible());
    QVERIFY(window.SetTarnFrame() && !window.SetTarnFrame()->isVisible());
    QCOMPARE(window.CurrentFrame(), nullptr);
    // Cells() takes the column first and then the row, so this is the caption column of the first
    // row. It shows that start-up has filled the grid although the frame is still hidden.
    QCOMPARE(window.GsmFrame()->GsmGrid().Cells(0, 1), u"IP сервера ОФД"_s);
    QVERIFY(window.isVisible());
}

// What is expected depends on who runs the test: root must find the label in the status bar, and
// anyone else must not find it at all. Both cases are covered by the one comparison of the pointer
// with asRoot.
void TestFormMain::rootIsWarnedInTheStatusBar()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({}));
    window.show();
    const auto* warning = window.statusBar()->findChild<QLabel*>(u"RootWarning"_s);
#ifdef Q_OS_UNIX
    // geteuid() gives the effective user, the one that will own files the program creates. It
    // exists on Unix alone, hence the guard here and around the include.
    const bool asRoot = ::geteuid() == 0;
#else
    const bool asRoot = false;
#endif
    QCOMPARE(warning != nullptr, asRoot);
    if (!asRoot)
        return;
    QVERIFY(warning->isVisible());
    QCOMPARE(warning->text(), u"Программа запущена от имени root: файлы, которые она создаст, "
                              u"пользователь потом не сможет изменить."_s);
}

void TestFormMain::settingsFileThatCannotBeRead()
{
    // A folder where the file should be cannot be read, not even by root.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"ProgSett.ini"_s));
    // With no ports either, a second message is due. Its arrival after the first shows that the
    // start-up goes on past the failed settings.
    TFormMain window(dir.path(), m_prompter, Ports({}));
    window.show();

    QCOMPARE(m_prompter.texts(), (QStringList{settingsFolderMessage(dir.path()), kNoPortsMessage}));
    QVERIFY(m_prompter.shown.at(0).kind == ScriptedPrompter::Kind::Information);
    QVERIFY(window.FormReady()); // the sequence runs to its end ...
    QVERIFY(!window.SettingsLoaded()); // ... and the program then ends with status 1
    QVERIFY(window.GsmFrame());
    QVERIFY(window.windowTitle().contains(u"(ver."_s));
    // The window is still open when show() returns and closes later from the event loop, so the
    // check has to wait for it.
    QTRY_VERIFY(!window.isVisible()); // ... and then the window closes
    // Closing must not replace what stands in the place of the settings file: the folder is still
    // there.
    QVERIFY(QFileInfo(ProgSettPath(dir.path())).isDir());
}

void TestFormMain::noComPorts()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({}));
    window.show();
    QCOMPARE(m_prompter.texts(), QStringList{kNoPortsMessage});
    QVERIFY(m_prompter.shown.at(0).kind == ScriptedPrompter::Kind::Information);
    QVERIFY(!Item(window, u"N5"_s)->isEnabled());
    // Lets queued events run, so that a close put off to the event loop, as happens after
    // unreadable settings, would have taken effect before the next check. Missing ports alone must
    // not end the program.
    QTest::qWait(0);
    QVERIFY(window.isVisible());
}

void TestFormMain::captionCarriesTheVersion()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    // Before show() the caption is the bare title; the version is appended by the start-up.
    QCOMPARE(window.windowTitle(), u"Программирование параметров GSM модуля."_s);
    window.show();
    QCOMPARE(window.VersionText(), QStringLiteral(KKT_VERSION_TEXT));
    QVERIFY(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s)
                .match(window.VersionText())
                .hasMatch());
    QCOMPARE(window.windowTitle(), u"Программирование параметров GSM модуля. (ver."_s +
                                       QStringLiteral(KKT_VERSION_TEXT) + u')');
    // A second show does not run the start-up again.
    window.hide();
    // A start-up run on each show would append the version again, giving two "(ver." in the
    // caption.
    window.show();
    QCOMPARE(window.windowTitle().count(u"(ver."_s), 1);

    // An empty path and a file that does not exist both give an empty text and raise no error.
    QCOMPARE(GetFileVersionText(QString()), QString());
    QCOMPARE(GetFileVersionText(dir.filePath(u"missing.exe"_s)), QString());
}

// The enabled column holds the state just after start-up with one port found but none chosen. That
// is why N5 and N7 are off here; menuStatesThroughTheRun() shows what turns them on. The mnemonic
// is compared with case, so it is written as it stands in the caption.
void TestFormMain::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("mnemonic"); // the letter that Alt (or the open menu) takes
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("N1") << u"N1"_s << u"Файл"_s << true << u"Ф"_s << QKeySequence();
    QTest::newRow("N7") << u"N7"_s << u"Сохранить конфигурацию"_s << false << u"С"_s
                        << QKeySequence(u"Ctrl+S"_s);
    QTest::newRow("N8") << u"N8"_s << u"Загрузить конфигурацию"_s << true << u"З"_s
                        << QKeySequence(u"Ctrl+O"_s);
    QTest::newRow("N2") << u"N2"_s << u"Выход"_s << true << u"ы"_s << QKeySequence();
    QTest::newRow("N3") << u"N3"_s << u"Настройки"_s << true << u"Н"_s << QKeySequence();
    QTest::newRow("N4") << u"N4"_s << u"Связь с ККТ"_s << true << u"С"_s << QKeySequence();
    QTest::newRow("Scanner") << u"Scanner"_s << u"Сканер штрих-кода"_s << true << u"к"_s
                             << QKeySequence();
    QTest::newRow("N5") << u"N5"_s << u"Программирование"_s << false << u"П"_s << QKeySequence();
    QTest::newRow("GSM1") << u"GSM1"_s << u"Параметры GSM"_s << true << u"G"_s << QKeySequence();
    QTest::newRow("NTarn1") << u"NTarn1"_s << u"Параметры Tarn"_s << true << u"T"_s
                            << QKeySequence();
    QTest::newRow("N6") << u"N6"_s << u"Версия"_s << true << u"В"_s << QKeySequence();
}

void TestFormMain::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(QString, mnemonic);
    QFETCH(QKeySequence, shortcut);
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    QAction* item = Item(window, name);
    QVERIFY(item);
    // The text holds an ampersand before the mnemonic letter, which has to go before the caption
    // can be compared.
    QCOMPARE(QString(item->text()).remove(u'&'), caption);
    QCOMPARE(item->text().count(u'&'), 1);
    // The letter after the ampersand is the mnemonic: in "В&ыход" the ampersand is at index 1 and
    // the letter at index 2 is "ы". The check for exactly one ampersand comes first, because
    // indexOf() would give -1 without one and the wrong letter would be read.
    QCOMPARE(item->text().at(item->text().indexOf(u'&') + 1), mnemonic.at(0));
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->isEnabled(), enabled);

    // The menu bar holds the four menus and "Версия" in this order; a separator
    // stands before "Выход".
    QStringList bar;
    for (const QAction* top : window.menuBar()->actions())
        bar.append(QString(top->text()).remove(u'&'));
    QCOMPARE(bar, (QStringList{u"Файл"_s, u"Настройки"_s, u"Программирование"_s, u"Версия"_s}));
    const QList<QAction*> file = window.findChild<QMenu*>(u"N1"_s)->actions();
    QCOMPARE(file.size(), 4);
    // Counting from zero, the separator is third of the four entries, which leaves one entry after
    // it.
    QVERIFY(file.at(2)->isSeparator());
}

// Follows two entries through a run: N5 waits for an applied port and N7 for a frame in the
// content area. Neither step may switch on the other entry early, so the states are checked after
// each one.
void TestFormMain::menuStatesThroughTheRun()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s, u"COM3"_s}));
    window.show();
    QAction* programming = Item(window, u"N5"_s);
    QAction* saveConfig = Item(window, u"N7"_s);
    QVERIFY(!programming->isEnabled());

    // Another port is picked before Button1 cancels, so the checks below show that the choice is
    // dropped and not merely that nothing was chosen.
    WhenModalOpens<TFormSett>([](TFormSett* dialog) {
        dialog->findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentIndex(1);
        dialog->findChild<QPushButton*>(u"Button1"_s)->click();
    });
    Item(window, u"N4"_s)->trigger();
    QVERIFY(!programming->isEnabled());
    QCOMPARE(window.Settings().Port.Name, QString());

    ApplySettingsDialog(window, 1);
    QVERIFY(programming->isEnabled());
    QCOMPARE(window.Settings().Port.Name, u"COM3"_s);
    // A port alone is not enough for saving a configuration; showing a frame is what enables it.
    QVERIFY(!saveConfig->isEnabled());

    Item(window, u"GSM1"_s)->trigger();
    QVERIFY(saveConfig->isEnabled());

    // A later Cancel leaves the menu enabled.
    WhenModalOpens<TFormSett>(
        [](TFormSett* dialog) { dialog->findChild<QPushButton*>(u"Button1"_s)->click(); });
    Item(window, u"N4"_s)->trigger();
    QVERIFY(programming->isEnabled());
    QVERIFY(m_prompter.shown.isEmpty());
}

void TestFormMain::showFrameTwiceChangesNothing()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    QWidget* gsm = window.GsmFrame();
    QWidget* tarn = window.SetTarnFrame();

    Item(window, u"GSM1"_s)->trigger();
    QCOMPARE(window.CurrentFrame(), gsm);
    QVERIFY(gsm->isVisible());
    // Installed after the first show, so the counters see just what the later steps cause.
    ShowHideCounter gsmEvents(gsm);
    ShowHideCounter tarnEvents(tarn);
    Item(window, u"GSM1"_s)->trigger();
    QCOMPARE(window.CurrentFrame(), gsm);
    QVERIFY(gsm->isVisible());
    // Visibility alone would not notice a frame hidden and shown again, since it ends up visible
    // either way. The count of events does.
    QCOMPARE(gsmEvents.count, 0);

    Item(window, u"NTarn1"_s)->trigger();
    QCOMPARE(window.CurrentFrame(), tarn);
    QVERIFY(tarn->isVisible());
    QVERIFY(!gsm->isVisible());
    // Also proves that the counting works, so the zero above is not the result of a filter that
    // sees nothing.
    QVERIFY(tarnEvents.count > 0);

    // The direct call must do the same as the menu: the old frame goes and the new one appears.
    window.ShowFrame(gsm);
    QVERIFY(!tarn->isVisible());
    QVERIFY(gsm->isVisible());
    // The frame fills the content area but for a one-pixel margin.
    QCOMPARE(gsm->geometry(),
             window.findChild<QFrame*>(u"Panel1"_s)->contentsRect().adjusted(1, 1, -1, -1));
}

void TestFormMain::settingsSavedOnClose()
{
    QTemporaryDir dir;
    const QString path = ProgSettPath(dir.path());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A section the program does not know. It has to survive the save, which shows that the
        // file is updated and not written anew.
        file.write("[OTHER]\r\nKey=1\r\n");
    }
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s, u"COM3"_s}));
    window.show();
    ApplySettingsDialog(window, 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("COM3")); // nothing written by "Применить"
    file.close();

    // The exit entry closes the window, and that close writes the file.
    Item(window, u"N2"_s)->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The port name is stored between two 0x7F bytes. The literal is split because a hex escape
    // takes in as many hex digits as follow: in "\x7FCOM3" the C would be read as part of the
    // number.
    QVERIFY2(saved.contains("Name=\x7F"
                            "COM3\x7F\r\n"),
             saved.constData());
    // The defaults that nobody changed are written out too.
    QVERIFY(saved.contains("Speed=19200\r\n"));
    QVERIFY(saved.contains("TimeOut=3500\r\n"));
    QVERIFY(saved.contains("[COMMON]\r\nNumKKT=0\r\n"));
    QVERIFY(saved.contains("[OTHER]\r\nKey=1\r\n"));
}

void TestFormMain::emptyAreaSaysWhatToDo()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    auto* hint = window.findChild<QLabel*>(u"EmptyHint"_s);
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    // The hint quotes the menu captions, so renaming either entry means changing the hint as well.
    QVERIFY(hint->text().contains(u"«Связь с ККТ»"_s));
    QVERIFY(hint->text().contains(u"«Программирование»"_s));
    // Either frame must take the hint away, so both are tried.
    window.ShowFrame(window.GsmFrame());
    QVERIFY(!hint->isVisible());
    window.ShowFrame(window.SetTarnFrame());
    QVERIFY(!hint->isVisible());
}

// The dialog lists the ports with what is known of them, and the value kept is
// the port's name, not the text shown.
void TestFormMain::settingsDialogShowsPortDetails()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"ports"_s));
    const QString device = QDir(dir.path()).filePath(u"device"_s);
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. The file needs no content, as it serves just as the target of the link.
    QVERIFY(QFile(device).open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(device, dir.filePath(u"ports/COM42"_s)));
    // The port list is fixed, but its COM42 matches the link in the ports folder, which is where
    // the dialog finds what the port leads to.
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s, u"COM42"_s}));
    window.show();
    QString shown;
    WhenModalOpens<TFormSett>([&shown](TFormSett* dialog) {
        auto* ports = dialog->findChild<QComboBox*>(u"ComboBox1"_s);
        ports->setCurrentIndex(1);
        shown = ports->currentText();
        dialog->findChild<QPushButton*>(u"Button2"_s)->click();
    });
    Item(window, u"N4"_s)->trigger();
    // The canonical path is needed because the temporary folder may itself be reached through a
    // link, and the dialog shows the resolved target.
    QCOMPARE(shown, u"COM42 — "_s + QFileInfo(device).canonicalFilePath());
    QCOMPARE(window.Settings().Port.Name, u"COM42"_s);
}

void TestFormMain::versionWindow()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    QString shown;
    QString settingsFile;
    WhenModalOpens<TFormVersion>([&shown, &settingsFile](TFormVersion* version) {
        shown = version->findChild<QLabel*>(u"Label2"_s)->text();
        // The tool tip is read and not the label's text, since it is the tool tip that carries the
        // whole path, in the platform's own separators.
        settingsFile = version->findChild<QLabel*>(u"SettingsFileLabel"_s)->toolTip();
        // A click on the panel closes the window. Without it the modal loop would go on and
        // trigger() below would not return.
        QTest::mouseClick(version->findChild<QWidget*>(u"Panel2"_s), Qt::LeftButton);
    });
    Item(window, u"N6"_s)->trigger();
    QCOMPARE(shown, window.VersionText());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // A writable program folder keeps the settings; the window names the file.
    QCOMPARE(window.SettingsFileName(), ProgSettPath(dir.path()));
    QCOMPARE(settingsFile, QDir::toNativeSeparators(ProgSettPath(dir.path())));
}

void TestFormMain::closeDuringTransferAsksAndNoLetsItRun()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    TStructSetting settings;
    settings.Port.Name = sim.comName();
    settings.Port.TimeOut = 1000;
    QVERIFY(SaveSettings(ProgSettPath(sim.programDir()), settings));

    // The real port list of the program folder holds the emulator's link.
    TFormMain window(sim.programDir(), m_prompter);
    window.show();
    QVERIFY(window.ComList().contains(sim.comName()));
    // The index is looked up because the real port list may hold other ports of this PC besides
    // the emulator's.
    ApplySettingsDialog(window, int(window.ComList().indexOf(sim.comName())));
    Item(window, u"GSM1"_s)->trigger();
    TFrameGsmSetting* frame = window.GsmFrame();
    frame->GsmGrid().SetCells(1, 5, u"internet"_s);

    // Three states: empty if the timer never fired, otherwise the result of close(). A plain bool
    // could not tell a refused close from one that was never tried.
    std::optional<bool> closedMidTransfer;
    // The click on Button3 below returns when the transfer is over, and events are handled while
    // it runs. The zero timer set here therefore closes the window in the middle of the transfer.
    QTimer::singleShot(0, &window, [&] { closedMidTransfer = window.close(); });
    m_prompter.confirmAnswers.enqueue(false); // the transfer is not to be stopped
    frame->findChild<QPushButton*>(u"Button3"_s)->click();
    QCOMPARE(closedMidTransfer, std::optional<bool>(false)); // asked, and refused
    QCOMPARE(m_prompter.texts(), QStringList{u"Прервать передачу и выйти?"_s});
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Confirm);
    // Nine requests for seven parameters: the third takes three requests and the other six take
    // one each.
    QCOMPARE(sim.rxFrames().size(), 9); // the transfer ran to its end
    QCoreApplication::processEvents();  // the queued end of the transfer
    QVERIFY(window.isVisible());        // and the window stays
    // With the transfer over, the same call now succeeds. The test queued a single answer, used up
    // by the first close.
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());

    // The settings were saved by that close.
    TStructSetting saved;
    QVERIFY(LoadSettings(ProgSettPath(sim.programDir()), saved));
    QCOMPARE(saved.Port.Name, sim.comName());
    QCOMPARE(saved.Port.TimeOut, 1000);
    QVERIFY(sim.stop());
}

void TestFormMain::closeDuringTarnTransferAsksAndLoadIsRefused()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    TStructSetting settings;
    settings.Port.Name = sim.comName();
    settings.Port.TimeOut = 1000;
    QVERIFY(SaveSettings(ProgSettPath(sim.programDir()), settings));
    TFormMain window(sim.programDir(), m_prompter);
    window.show();
    ApplySettingsDialog(window, int(window.ComList().indexOf(sim.comName())));
    Item(window, u"NTarn1"_s)->trigger();
    TFrameSetTarn* frame = window.SetTarnFrame();
    frame->OperModel().SetCells(3, 1, u"ИВАНОВ"_s);
    // Edit1 and Edit2 are the first and last operator to send, so rows 1 and 2 go out.
    frame->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"1"_s);
    frame->findChild<QLineEdit*>(u"Edit2"_s)->setText(u"2"_s);
    const QString config = QDir(sim.programDir()).filePath(u"other.conf"_s);
    QFile configFile(config);
    QVERIFY(configFile.open(QIODevice::WriteOnly));
    // The file names another surname than the one typed into the grid, so a load that got through
    // would show in the cell checked below. Its text must be in Windows-1251, hence the explicit
    // encoding.
    configFile.write(Windows1251::encode(u"[CFGKKT_ОПЕРАТОР0]\r\nФамилия(Строка 1)=ПЕТРОВ\r\n"));
    configFile.close();
    // Stays in the queue if the load is refused before asking for a file; the size check below
    // relies on that.
    m_prompter.fileNames.enqueue(config);

    std::optional<bool> closedMidTransfer;
    // Both attempts sit in one callback, load first, which fixes the order of the two messages
    // expected below.
    QTimer::singleShot(0, &window, [&] {
        Item(window, u"N8"_s)->trigger();
        closedMidTransfer = window.close();
    });
    m_prompter.confirmAnswers.enqueue(false);
    frame->findChild<QPushButton*>(u"Button3"_s)->click();

    QCOMPARE(closedMidTransfer, std::optional<bool>(false));
    // The load's refusal, then the close's question: not even the open dialog.
    QCOMPARE(m_prompter.texts(), (QStringList{kBusyMessage, u"Прервать передачу и выйти?"_s}));
    QCOMPARE(m_prompter.fileNames.size(), 1);
    QCOMPARE(frame->OperModel().Cells(3, 1), u"ИВАНОВ"_s);
    QCOMPARE(sim.rxFrames().size(), 10); // two operators, five fields each
    QCoreApplication::processEvents();   // the queued end of the transfer
    QVERIFY(window.isVisible());
    QVERIFY(window.close());
    QVERIFY(sim.stop());
}

// Each entry of requestsOfRows is the running total of requests after that many rows. Goods take
// one request a row, so the list is 1 to 600. The GSM list jumps from 2 to 5 at its third row.
// Both transfers must last well beyond the 300 ms after which the test closes the window, hence
// many rows in one case and a low speed in the other.
void TestFormMain::closeDuringTransferYesStopsAndCloses_data()
{
    QTest::addColumn<QString>("frameItem");
    QTest::addColumn<int>("baud");
    // What the requests sent so far come to in rows of the frame, and their total.
    QTest::addColumn<QList<int>>("requestsOfRows");
    QTest::addColumn<int>("rows");

    QList<int> goods(600);
    std::iota(goods.begin(), goods.end(), 1);
    QTest::newRow("goods") << u"NTarn1"_s << 9600 << goods << 600;
    // The server name, parameter 3, takes three requests.
    QTest::newRow("GSM") << u"GSM1"_s << 2400 << QList<int>{1, 2, 5, 6, 7, 8, 9} << 7;
}

void TestFormMain::closeDuringTransferYesStopsAndCloses()
{
    QFETCH(QString, frameItem);
    QFETCH(int, baud);
    QFETCH(QList<int>, requestsOfRows);
    QFETCH(int, rows);
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // The emulator and the saved settings get the same speed, so that the link works and the
    // transfer takes as long as the data row intends.
    QVERIFY2(sim.start({u"--baud"_s, QString::number(baud)}), qPrintable(sim.errorString()));
    QVERIFY(SaveSimSettings(sim, baud));
    TFormMain window(sim.programDir(), m_prompter);
    window.show();
    ApplySettingsDialog(window, int(window.ComList().indexOf(sim.comName())));
    Item(window, frameItem)->trigger();
    TFrameSetTarn* frame = window.SetTarnFrame();
    // Sets up the goods tab with rows 1 to 600. In the GSM case this frame is not the one shown,
    // and the settings have no part in the transfer.
    frame->findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(1);
    frame->findChild<QLineEdit*>(u"Edit3"_s)->setText(u"1"_s);
    frame->findChild<QLineEdit*>(u"Edit4"_s)->setText(u"600"_s);

    // Asked after a few items; yes.
    std::optional<bool> closedMidTransfer;
    QTimer::singleShot(300, &window, [&] { closedMidTransfer = window.close(); });
    m_prompter.confirmAnswers.enqueue(true);
    // Both frames call their write button Button3, so the current frame is enough to start either
    // transfer.
    window.CurrentFrame()->findChild<QPushButton*>(u"Button3"_s)->click();

    QCOMPARE(closedMidTransfer, std::optional<bool>(false)); // put off until the stop
    const qsizetype sent = sim.rxFrames().size();
    // The stop must fall inside the transfer: at least one request has gone out, but not all of
    // them.
    QVERIFY2(sent > 0 && sent < requestsOfRows.last(), qPrintable(QString::number(sent)));
    // One reply for each request: the stop waited for the answer to the last one and did not cut
    // an exchange in half.
    QCOMPARE(sim.txFrames().size(), sent);
    // Stopped between two rows: the requests sent make whole rows.
    const qsizetype done = requestsOfRows.indexOf(int(sent)) + 1;
    QVERIFY2(done > 0, qPrintable(QString::number(sent)));
    QCOMPARE(m_prompter.texts(), (QStringList{u"Прервать передачу и выйти?"_s,
                                              u"Прервано: записано %1 из %2"_s.arg(done).arg(rows)}));
    QTRY_VERIFY(!window.isVisible());
    // Nothing more went out between the stop and the close.
    QCOMPARE(sim.rxFrames().size(), sent);
    QVERIFY(sim.stop());
}

void TestFormMain::exchangeLogOneLinePerCommandWithoutSecrets()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(SaveSimSettings(sim, 19200));
    TFormMain window(sim.programDir(), m_prompter);
    QStringList opened;
    // Replaces the opening of a folder on the desktop with a note of its path, so the test can
    // check it and no file manager starts.
    window.SetFolderOpener([&opened](const QString& folder) { opened << folder; });
    window.show();
    ApplySettingsDialog(window, int(window.ComList().indexOf(sim.comName())));
    QAction* logItem = Item(window, u"ExchangeLog"_s);
    QCOMPARE(logItem->text(), u"Журнал обмена"_s);
    QVERIFY(logItem->isCheckable() && !logItem->isChecked()); // off by default
    // The program folder is writable, so the log lives there.
    const QString logPath = QDir(sim.programDir()).filePath(u"kktprog.log"_s);
    QCOMPARE(window.ExchangeLogPath(), logPath);
    Item(window, u"OpenLog"_s)->trigger();
    QCOMPARE(opened, QStringList{QFileInfo(logPath).absolutePath()});

    Item(window, u"NTarn1"_s)->trigger();
    TFrameSetTarn* frame = window.SetTarnFrame();
    // Both hold lower-case letters, one Cyrillic and one Latin, so the typed and the upper-cased
    // forms differ and the log is searched for each.
    const QStringList passwords{u"Пароль1"_s, u"zx-982"_s};
    for (int row = 1; row <= 2; ++row) {
        frame->OperModel().SetCells(1, row, u"Кассир"_s);
        frame->OperModel().SetCells(7, row, passwords[row - 1]);
    }
    frame->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"1"_s);
    frame->findChild<QLineEdit*>(u"Edit2"_s)->setText(u"2"_s);
    // This transfer sends the passwords while the log is off, and must not even create the file.
    frame->findChild<QPushButton*>(u"Button3"_s)->click(); // before the log: not logged
    QVERIFY(!QFile::exists(logPath));

    logItem->trigger();
    frame->findChild<QPushButton*>(u"Button3"_s)->click();
    frame->findChild<QPushButton*>(u"Button4"_s)->click();
    // Operator passwords come back in upper case, unlike the GSM password checked further down,
    // which keeps its case. Both forms therefore have to be looked for in the log.
    QCOMPARE(frame->OperModel().Cells(7, 2), u"ZX-982"_s); // what the register holds

    // The GSM module's PIN, login and password, written and read back.
    Item(window, u"GSM1"_s)->trigger();
    StringGridModel& gsm = window.GsmFrame()->GsmGrid();
    const QStringList gsmSecrets{u"4821"_s, u"user-Логин"_s, u"Пароль-GSM"_s};
    gsm.SetCells(1, 4, gsmSecrets[0]);
    gsm.SetCells(1, 6, gsmSecrets[1]);
    gsm.SetCells(1, 7, gsmSecrets[2]);
    gsm.SetCells(1, 5, u"internet"_s);
    window.GsmFrame()->findChild<QPushButton*>(u"Button3"_s)->click();
    window.GsmFrame()->findChild<QPushButton*>(u"Button4"_s)->click();
    QVERIFY2(m_prompter.shown.isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    QCOMPARE(gsm.Cells(1, 7), gsmSecrets[2]); // sent as it stands

    QFile file(logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    const QList<QByteArray> lines = log.split('\n');
    // Two operators of five fields and nine GSM fields, written and read.
    QCOMPARE(lines.size(), 2 * (2 * 5 + 9) + 1);
    // The mask 0x7077 takes the owner, group and other bits and leaves out the user bits (0x0700),
    // which tell what the current user may do. What remains must be read and write for the owner
    // and nothing for anyone else.
    QCOMPARE(QFileInfo(logPath).permissions() & QFileDevice::Permissions(0x7077),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Every encoding the frame could carry a password in: as typed in the code
    // page, upper-cased, in the register's character set, raw and as hex.
    const QList<QByteArray> sent = sim.rxFrames();
    for (const QString& password : passwords + gsmSecrets) {
        const QByteArray typed = Windows1251::encode(password);
        const QByteArray upper = Windows1251::toUpper(typed);
        const QByteArray onTheLine = KktTextCodec::TextToKkt(upper);
        // First shows that the secret did travel in some request. Otherwise its absence from the
        // log would prove nothing.
        QVERIFY(std::any_of(sent.begin(), sent.end(), [&](const QByteArray& request) {
            // The text is looked for in the 24 bytes from offset 13. Just its beginning is
            // compared, as the secrets are shorter than that.
            const QByteArray text = request.mid(13, 24);
            return text.startsWith(onTheLine) || text.startsWith(typed);
        }));
        for (const QByteArray& form : {typed, upper, onTheLine, password.toUtf8()}) {
            // Five spellings of each form: raw, and hex in lower or upper case, with or without
            // spaces. For the PIN 4821 the hex ones are "34383231" and "34 38 32 31".
            for (const QByteArray& shown : {form, form.toHex(), form.toHex().toUpper(),
                                            form.toHex(' '), form.toHex(' ').toUpper()})
                QVERIFY2(!log.contains(shown), shown.constData());
        }
    }
    QVERIFY(window.close());
    QVERIFY(LoadTransferSettings(ProgSettPath(sim.programDir())).ExchangeLog);
    QVERIFY(sim.stop());
}

void TestFormMain::transferSettingsRemembered()
{
    QTemporaryDir programDir;
    {
        TFormMain window(programDir.path(), m_prompter, Ports({u"COM1"_s}));
        window.show();
        auto* verify = window.SetTarnFrame()->findChild<QCheckBox*>(u"CheckVerify"_s);
        QVERIFY(!verify->isChecked());
        verify->setChecked(true);
        // One setting: the GSM frame's box shows it too.
        QVERIFY(window.GsmFrame()->findChild<QCheckBox*>(u"CheckVerify"_s)->isChecked());
        QVERIFY(window.close());
    }
    const TransferSettings saved = LoadTransferSettings(ProgSettPath(programDir.path()));
    QVERIFY(saved.VerifyAfterWrite);
    QVERIFY(!saved.ExchangeLog);

    // A second window over the same folder plays the next start of the program.
    TFormMain window(programDir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    QVERIFY(window.SetTarnFrame()->findChild<QCheckBox*>(u"CheckVerify"_s)->isChecked());
    QVERIFY(window.GsmFrame()->findChild<QCheckBox*>(u"CheckVerify"_s)->isChecked());
    QVERIFY(!Item(window, u"ExchangeLog"_s)->isChecked());
    // Turned off in the GSM frame: off in both, and remembered at once.
    window.GsmFrame()->findChild<QCheckBox*>(u"CheckVerify"_s)->setChecked(false);
    QVERIFY(!window.SetTarnFrame()->findChild<QCheckBox*>(u"CheckVerify"_s)->isChecked());
    // The file is read while the window is still open: the change is written when the box is
    // switched and does not wait for the close.
    QVERIFY(!LoadTransferSettings(ProgSettPath(programDir.path())).VerifyAfterWrite);
}

// Pairs each file action with a running read (Button4) or write (Button3). The suffix names the
// file type and, when the action loads, also decides how the test gets a file to load.
void TestFormMain::fileActionsDuringTransferAreRefused_data()
{
    QTest::addColumn<QString>("action"); // a goods tab button or a menu item
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("loads"); // else it saves

    const QString read = u"Button4"_s;
    const QString write = u"Button3"_s;
    QTest::newRow("goods file load during a read") << u"Button2"_s << read << u"dbtarn"_s << true;
    QTest::newRow("goods file save during a read") << u"Button1"_s << read << u"dbtarn"_s << false;
    QTest::newRow("goods file load during a write") << u"Button2"_s << write << u"dbtarn"_s << true;
    QTest::newRow("1C import during a write") << u"N11"_s << write << u"1cdb"_s << true;
    QTest::newRow("1C export during a read") << u"N12"_s << read << u"1cdb"_s << false;
    QTest::newRow("Excel import during a read") << u"N1xls1"_s << read << u"xls"_s << true;
    QTest::newRow("configuration save during a read") << u"N7"_s << read << u"conf"_s << false;
    QTest::newRow("configuration load during a write") << u"N8"_s << write << u"conf"_s << true;
}

void TestFormMain::fileActionsDuringTransferAreRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, transfer);
    QFETCH(QString, suffix);
    QFETCH(bool, loads);

    // Each command waits, so the transfer gives the window time between them.
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start({u"--delay"_s, u"30"_s}), qPrintable(sim.errorString()));
    TStructSetting settings;
    settings.Port.Name = sim.comName();
    settings.Port.TimeOut = 1000;
    QVERIFY(SaveSettings(ProgSettPath(sim.programDir()), settings));
    TFormMain window(sim.programDir(), m_prompter);
    window.SetConfigPause(std::chrono::milliseconds(0));
    window.show();
    ApplySettingsDialog(window, int(window.ComList().indexOf(sim.comName())));
    Item(window, u"NTarn1"_s)->trigger();
    TFrameSetTarn& frame = *window.SetTarnFrame();
    frame.findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(1);
    frame.findChild<QLineEdit*>(u"Edit3"_s)->setText(u"1"_s);
    // Rows 1 to 3, one request each. That leaves room to act after the first command and gives the
    // three requests counted at the end.
    frame.findChild<QLineEdit*>(u"Edit4"_s)->setText(u"3"_s);
    StringGridModel& goods = frame.GoodsModel();
    const auto fill = [&goods](const QString& name) {
        for (int row = 1; row <= 3; ++row)
            goods.SetCells(1, row, name + QString::number(row));
    };
    const auto names = [&goods] {
        return QStringList{goods.Cells(1, 1), goods.Cells(1, 2), goods.Cells(1, 3)};
    };
    const auto press = [&frame](const QString& button) {
        frame.findChild<QPushButton*>(button)->click();
    };
    // A goods tab button, an item of its 1C menu or one of the window's menu.
    const auto run = [&](const QString& name) {
        if (auto* button = frame.findChild<QPushButton*>(name))
            button->click();
        else if (auto* item = frame.findChild<QAction*>(name))
            item->trigger();
        else
            Item(window, name)->trigger();
    };

    // The register holds one set of names; a file of another set is at hand.
    fill(u"РЕГИСТР "_s);
    press(u"Button3"_s);
    const QString file = QDir(sim.programDir()).filePath(u"other."_s + suffix);
    // The workbook is copied from the test data, while the other types are made by the program's
    // own save action for that suffix.
    if (loads && suffix == u"xls"_s) {
        QVERIFY(
            QFile::copy(QStringLiteral(KKT_TEST_DATA_DIR "/exchange/workbooks/goods.xls"), file));
    } else if (loads) {
        const QString save = suffix == u"dbtarn"_s ? u"Button1"_s
                             : suffix == u"1cdb"_s ? u"N12"_s
                                                   : u"N7"_s;
        // The file gets names of its own, so a load that slipped through could be told from both
        // the register's names and those in the grid.
        fill(u"ФАЙЛ "_s);
        m_prompter.fileNames.enqueue(file);
        run(save);
        QVERIFY2(QFile::exists(file), qPrintable(m_prompter.texts().join(u'|')));
    }
    // Before a read the grid is filled with "?" names, so that what arrives can be told from what
    // was there. Before a write it gets new names, and these are what the grid and the register
    // must hold afterwards.
    fill(transfer == u"Button4"_s ? u"?"_s : u"НОВЫЙ "_s);
    const QStringList expected = transfer == u"Button4"_s
                                     ? QStringList{u"РЕГИСТР 1"_s, u"РЕГИСТР 2"_s, u"РЕГИСТР 3"_s}
                                     : names();
    // Preparing the file may have left messages and unused names behind; the checks below count
    // both exactly.
    m_prompter.clear();
    m_prompter.fileNames.clear();
    // A save is offered a name that does not exist yet, so a file appearing under it would give
    // away a save that was not refused.
    m_prompter.fileNames.enqueue(file + (loads ? QString() : u".new"_s));
    const qsizetype sentBefore = sim.rxFrames().size();

    // Pressed between the first and the second command.
    std::optional<bool> transferring;
    auto* progress = frame.findChild<QProgressBar*>(u"ProgressBar1"_s);
    const QMetaObject::Connection hook =
        connect(progress, &QProgressBar::valueChanged, &window, [&](int value) {
            // A value of 0 is the bar being reset, before any command is done. Once transferring
            // is set the action has been pressed, and later steps of the bar must not press it
            // again.
            if (value == 0 || transferring)
                return;
            // Recorded before the action runs. If the hook had fired outside a transfer, the
            // refusal would not have been put to the test, and the comparison below would fail.
            transferring = frame.IsTransferring();
            run(action);
        });
    press(transfer);
    disconnect(hook);

    QCOMPARE(transferring, std::optional<bool>(true));
    QCOMPARE(m_prompter.texts(), QStringList{kBusyMessage});
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Information);
    QCOMPARE(m_prompter.fileNames.size(), 1); // no file dialog was shown
    QVERIFY(!QFile::exists(file + u".new"_s));
    QCOMPARE(names(), expected);
    // One request for each of the three goods, so the refused action neither cut the transfer
    // short nor caused any extra exchange.
    QCOMPARE(sim.rxFrames().size() - sentBefore, 3);

    // The register holds what it held, or what was written, untouched by the file.
    fill(u"?"_s);
    press(u"Button4"_s);
    QCOMPARE(names(), expected);
    QCOMPARE(m_prompter.texts(), QStringList{kBusyMessage});
    QVERIFY(sim.stop());
}

void TestFormMain::refusedPasteShowsOnTheStatusLine()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    // Mouse and key events need a window that is really on the screen, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowFrame(window.SetTarnFrame());
    TFrameSetTarn& frame = *window.SetTarnFrame();
    frame.findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(1);
    auto* goods = frame.findChild<QTableView*>(u"SGBase"_s);
    frame.GoodsModel().SetCells(4, 2, u"0.00"_s);
    // The model's index() takes row and column, while SetCells() takes column and row: both lines
    // mean column 4 of row 2.
    const QModelIndex price = frame.GoodsModel().index(2, 4);
    QTest::mouseClick(goods->viewport(), Qt::LeftButton, {}, goods->visualRect(price).center());
    // The click has opened an editor in the cell. indexWidget() returns it, or null if the cell
    // did not go into editing.
    auto* editor = qobject_cast<QLineEdit*>(goods->indexWidget(price));
    QVERIFY(editor);
    QCOMPARE(editor->text(), u"0.00"_s);
    // With all the text selected, an accepted paste replaces it whole. The second paste relies on
    // this selection as well, so the refusal must leave it in place.
    editor->selectAll();

    // Many number parsers accept "1e5", but a price may consist of digits and one point, so the
    // letter has to be refused.
    QGuiApplication::clipboard()->setText(u"1e5"_s);
    QTest::keySequence(editor, QKeySequence::Paste);
    QCOMPARE(editor->text(), u"0.00"_s);
    QCOMPARE(window.statusBar()->currentMessage(),
             u"Вставка отменена: цена вводится цифрами с одной точкой."_s);
    QVERIFY(m_prompter.shown.isEmpty());

    // A comma is accepted and turned into the point: "35,50" arrives as "35.50".
    QGuiApplication::clipboard()->setText(u"35,50"_s);
    QTest::keySequence(editor, QKeySequence::Paste);
    QCOMPARE(editor->text(), u"35.50"_s);
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class. As
// the class with Q_OBJECT is defined in this source file, its moc output has to be included after
// it.
QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
