// The main window: start-up with its messages, the menu through a run, the
// frames in the content area, the caption, and closing (also mid-transfer).
#include "common/ConnectionSettings.h"
#include "app/FileVersion.h"
#include "KktSimProcess.h"
#include "ScriptedPrompter.h"
#include "params/StringGridModel.h"
#include "app/TFormMain.h"
#include "app/TFormSett.h"
#include "app/TFormVersion.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"
#include "common/Windows1251.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSettingsMessage =
    u"ВНИМАНИЕ!\r\nНе удалось прочитать файл настроек - ProgSett.ini!\r\n"
    u"Попробуйте запустить программу от имени Администратора!"_s;
const QString kNoPortsMessage =
    u"ВНИМАНИЕ!\r\nНа ПК не обнаружено ни одного COM порта!\r\nСвязь с ККТ не будет установлена!"_s;

TFormMain::PortEnumerator Ports(const QStringList& ports)
{
    return [ports](const QString&) { return ports; };
}

// Counts the times a widget is shown or hidden.
class ShowHideCounter final : public QObject
{
public:
    explicit ShowHideCounter(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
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
    QTimer::singleShot(0, [action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        QVERIFY(window);
        action(window);
    });
}

} // namespace

class TestFormMain final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void startWithoutSettingsFile();
    void settingsFileThatCannotBeRead();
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
    void closeDuringTransferWaitsForItsEnd();
    void closeDuringTarnTransferWaitsAndLoadIsRefused();

private:
    QAction* Item(TFormMain& window, const QString& name) const;
    void ApplySettingsDialog(TFormMain& window, int portIndex);

    ScriptedPrompter m_prompter;
};

void TestFormMain::init()
{
    m_prompter.clear();
}

QAction* TestFormMain::Item(TFormMain& window, const QString& name) const
{
    if (auto* menu = window.findChild<QMenu*>(name))
        return menu->menuAction();
    return window.findChild<QAction*>(name);
}

void TestFormMain::ApplySettingsDialog(TFormMain& window, int portIndex)
{
    WhenModalOpens<TFormSett>([portIndex](TFormSett* dialog) {
        dialog->findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentIndex(portIndex);
        dialog->findChild<QPushButton*>(u"Button2"_s)->click();
    });
    Item(window, u"N4"_s)->trigger();
}

void TestFormMain::startWithoutSettingsFile()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s, u"COM3"_s}));
    QVERIFY(!window.FormReady());
    window.show();

    QVERIFY(window.FormReady());
    QVERIFY(window.SettingsLoaded());
    QVERIFY(m_prompter.shown.isEmpty());
    QFile created(ProgSettPath(dir.path()));
    QVERIFY(created.exists());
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
    QCOMPARE(window.GsmFrame()->GsmGrid().Cells(0, 1), u"IP сервера ОФД"_s);
    QVERIFY(window.isVisible());
}

void TestFormMain::settingsFileThatCannotBeRead()
{
    // A folder where the file should be cannot be read, not even by root.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"ProgSett.ini"_s));
    TFormMain window(dir.path(), m_prompter, Ports({}));
    window.show();

    QCOMPARE(m_prompter.texts(), (QStringList{kSettingsMessage, kNoPortsMessage}));
    QVERIFY(m_prompter.shown.at(0).kind == ScriptedPrompter::Kind::Information);
    QVERIFY(window.FormReady()); // the sequence runs to its end ...
    QVERIFY(!window.SettingsLoaded()); // ... and the program then ends with status 1
    QVERIFY(window.GsmFrame());
    QVERIFY(window.windowTitle().contains(u"(ver."_s));
    QTRY_VERIFY(!window.isVisible()); // ... and then the window closes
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
    QTest::qWait(0);
    QVERIFY(window.isVisible());
}

void TestFormMain::captionCarriesTheVersion()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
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
    window.show();
    QCOMPARE(window.windowTitle().count(u"(ver."_s), 1);

    QCOMPARE(GetFileVersionText(QString()), QString());
    QCOMPARE(GetFileVersionText(dir.filePath(u"missing.exe"_s)), QString());
}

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
    QCOMPARE(QString(item->text()).remove(u'&'), caption);
    QCOMPARE(item->text().count(u'&'), 1);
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
    QVERIFY(file.at(2)->isSeparator());
}

void TestFormMain::menuStatesThroughTheRun()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s, u"COM3"_s}));
    window.show();
    QAction* programming = Item(window, u"N5"_s);
    QAction* saveConfig = Item(window, u"N7"_s);
    QVERIFY(!programming->isEnabled());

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
    ShowHideCounter gsmEvents(gsm);
    ShowHideCounter tarnEvents(tarn);
    Item(window, u"GSM1"_s)->trigger();
    QCOMPARE(window.CurrentFrame(), gsm);
    QVERIFY(gsm->isVisible());
    QCOMPARE(gsmEvents.count, 0);

    Item(window, u"NTarn1"_s)->trigger();
    QCOMPARE(window.CurrentFrame(), tarn);
    QVERIFY(tarn->isVisible());
    QVERIFY(!gsm->isVisible());
    QVERIFY(tarnEvents.count > 0);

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
        file.write("[OTHER]\r\nKey=1\r\n");
    }
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s, u"COM3"_s}));
    window.show();
    ApplySettingsDialog(window, 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("COM3")); // nothing written by "Применить"
    file.close();

    Item(window, u"N2"_s)->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains("Name=\x7F"
                            "COM3\x7F\r\n"),
             saved.constData());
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
    QVERIFY(hint->text().contains(u"«Связь с ККТ»"_s));
    QVERIFY(hint->text().contains(u"«Программирование»"_s));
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
    QVERIFY(QFile(device).open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(device, dir.filePath(u"ports/COM42"_s)));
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
        settingsFile = version->findChild<QLabel*>(u"SettingsFileLabel"_s)->toolTip();
        QTest::mouseClick(version->findChild<QWidget*>(u"Panel2"_s), Qt::LeftButton);
    });
    Item(window, u"N6"_s)->trigger();
    QCOMPARE(shown, window.VersionText());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // A writable program folder keeps the settings; the window names the file.
    QCOMPARE(window.SettingsFileName(), ProgSettPath(dir.path()));
    QCOMPARE(settingsFile, QDir::toNativeSeparators(ProgSettPath(dir.path())));
}

void TestFormMain::closeDuringTransferWaitsForItsEnd()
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
    ApplySettingsDialog(window, int(window.ComList().indexOf(sim.comName())));
    Item(window, u"GSM1"_s)->trigger();
    TFrameGsmSetting* frame = window.GsmFrame();
    frame->GsmGrid().SetCells(1, 5, u"internet"_s);

    std::optional<bool> closedMidTransfer;
    QTimer::singleShot(0, &window, [&] { closedMidTransfer = window.close(); });
    frame->findChild<QPushButton*>(u"Button3"_s)->click();
    QCOMPARE(closedMidTransfer, std::optional<bool>(false)); // asked, but put off
    QVERIFY(m_prompter.shown.isEmpty());
    QCOMPARE(sim.rxFrames().size(), 9); // the transfer ran to its end
    QVERIFY(window.isVisible());
    QTRY_VERIFY(!window.isVisible()); // then the window closed

    // The settings were saved by that close.
    TStructSetting saved;
    QVERIFY(LoadSettings(ProgSettPath(sim.programDir()), saved));
    QCOMPARE(saved.Port.Name, sim.comName());
    QCOMPARE(saved.Port.TimeOut, 1000);
    QVERIFY(sim.stop());
}

void TestFormMain::closeDuringTarnTransferWaitsAndLoadIsRefused()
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
    frame->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"1"_s);
    frame->findChild<QLineEdit*>(u"Edit2"_s)->setText(u"2"_s);
    const QString config = QDir(sim.programDir()).filePath(u"other.conf"_s);
    QFile configFile(config);
    QVERIFY(configFile.open(QIODevice::WriteOnly));
    configFile.write(Windows1251::encode(u"[CFGKKT_ОПЕРАТОР0]\r\nФамилия(Строка 1)=ПЕТРОВ\r\n"));
    configFile.close();
    m_prompter.fileNames.enqueue(config);

    std::optional<bool> closedMidTransfer;
    QTimer::singleShot(0, &window, [&] {
        Item(window, u"N8"_s)->trigger();
        closedMidTransfer = window.close();
    });
    frame->findChild<QPushButton*>(u"Button3"_s)->click();

    QCOMPARE(closedMidTransfer, std::optional<bool>(false));
    QVERIFY(m_prompter.shown.isEmpty()); // not even the open dialog
    QCOMPARE(frame->OperModel().Cells(3, 1), u"ИВАНОВ"_s);
    QCOMPARE(sim.rxFrames().size(), 10); // two operators, five fields each
    QVERIFY(window.isVisible());
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(sim.stop());
}

QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
