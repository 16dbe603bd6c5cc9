// SPDX-License-Identifier: GPL-3.0-or-later
// The main window shows itself before it makes what it does not show: each frame
// is made when it is first shown or used, the scanner's reader once the window has
// been drawn. The start-up messages keep their order and come before the window
// is on screen; closing before any of it was made still saves the settings.
#include "ScriptedPrompter.h"
#include "SettingsFolderMessage.h"
#include "app/TFormMain.h"
#include "common/ConnectionSettings.h"
#include "common/Prompter.h"
#include "exchange/files/TConfig.h"
#include "params/StringGridModel.h"
#include "scanner/ScannerController.h"
#include "scanner/TScanThread.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Compared as a whole, line breaks included, so any change of wording in the window fails the
// start-up message test.
const QString kNoPortsMessage =
    u"ВНИМАНИЕ!\r\nНа ПК не обнаружено ни одного COM порта!\r\nСвязь с ККТ не будет установлена!"_s;

// Replaces the search for real ports, so a test does not depend on the PC it runs on. The returned
// function ignores its argument and keeps its own copy of the list.
TFormMain::PortEnumerator Ports(const QStringList& ports)
{
    return [ports](const QString&) { return ports; };
}

// A submenu is found as a QMenu and stands in its parent menu through its menuAction(), which can
// be enabled and triggered like a plain item. The result is null when neither kind has the name,
// and the callers use it unchecked.
QAction* Item(TFormMain& window, const QString& name)
{
    if (auto* menu = window.findChild<QMenu*>(name))
        return menu->menuAction();
    return window.findChild<QAction*>(name);
}

// Counts the frames made so far without making one.
int FramesMade(const TFormMain& window)
{
    // findChildren searches the whole object tree, hidden frames included. GsmFrame() and
    // SetTarnFrame() can't serve here, since asking for a frame makes it.
    return int(window.findChildren<TFrameGsmSetting*>().size() +
               window.findChildren<TFrameSetTarn*>().size());
}

// Records each message with what the window looked like when it came.
class MomentPrompter final : public Prompter
{
public:
    struct Moment
    {
        QString text;
        bool windowExposed;
        int framesMade;
    };

    // Called once the window is constructed, as the window itself needs the prompter first. A
    // message that came earlier is recorded as not exposed and with no frames.
    void Watch(const TFormMain& window) { m_window = &window; }

    void information(const QString& text) override { Note(text); }
    void error(const QString& text) override { Note(text); }
    void warning(const QString& text) override { Note(text); }
    void question(const QString& text) override { Note(text); }
    // The comma operator records the question and then answers yes, so no confirmation holds up
    // the start-up.
    bool confirm(const QString& text) override { return Note(text), true; }
    bool confirmDefaultNo(const QString& text) override { return Note(text), true; }
    QString openFileName(const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }

    QList<Moment> moments;

private:
    void Note(const QString& text)
    {
        // windowHandle() is null until the native window is created, which counts as not exposed.
        const QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
        moments.append({text, handle && handle->isExposed(), m_window ? FramesMade(*m_window) : 0});
    }

    const TFormMain* m_window = nullptr;
};

// Notes whether the scanner's reader existed when the window was first drawn.
class FirstPaintWatch final : public QObject
{
public:
    explicit FirstPaintWatch(TFormMain& window) : m_window(window)
    {
        // The filter is on the window alone, so paint events of its child widgets do not reach it.
        window.installEventFilter(this);
    }

    // Stays empty until a paint event arrives, which keeps "no reader yet" apart from "never
    // drawn".
    std::optional<bool> readerAtFirstPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only the first paint is recorded; later ones would find the reader made and overwrite
        // the answer.
        if (event->type() == QEvent::Paint && !readerAtFirstPaint)
            readerAtFirstPaint = m_window.Scanner() && m_window.Scanner()->Reader();
        // Returning false passes the event on, so the window still draws itself.
        return false;
    }

private:
    TFormMain& m_window;
};

} // namespace

class TestDeferredStartUp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. The prompter is
    // shared by them all, so messages or queued file names left by one would otherwise reach the
    // next.
    void init();
    void noFrameUntilAsked();
    void frameShownThroughTheMenu_data();
    void frameShownThroughTheMenu();
    void configurationLoadedBeforeAnyFrameFillsBoth();
    void readerMadeAfterTheFirstPaint();
    void startUpMessagesInOrderBeforeTheWindow();
    void closedBeforeAnythingWasMade();

private:
    ScriptedPrompter m_prompter;
};

void TestDeferredStartUp::init()
{
    m_prompter.clear();
    m_prompter.fileNames.clear();
}

void TestDeferredStartUp::noFrameUntilAsked()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.FormReady());
    // Gives work posted to the event loop its chance to run, so the count of 0 below also covers
    // frames made by a deferred step.
    QTest::qWait(0);
    QCOMPARE(FramesMade(window), 0);
    QCOMPARE(window.CurrentFrame(), nullptr);
    QVERIFY(!Item(window, u"N5"_s)->isEnabled());
    QVERIFY(!Item(window, u"N7"_s)->isEnabled());

    // Asked for, a frame is made hidden with its grid filled; the menu stays as it was.
    TFrameGsmSetting* gsm = window.GsmFrame();
    QVERIFY(gsm && !gsm->isVisible());
    QCOMPARE(gsm->GsmGrid().Cells(0, 1), u"IP сервера ОФД"_s);
    // A second request must return the same frame; the count of 1 below confirms that no other was
    // made.
    QCOMPARE(window.GsmFrame(), gsm);
    QCOMPARE(FramesMade(window), 1);
    QCOMPARE(window.CurrentFrame(), nullptr);
    QVERIFY(!Item(window, u"N5"_s)->isEnabled());
    QVERIFY(!Item(window, u"N7"_s)->isEnabled());
    QVERIFY(m_prompter.shown.isEmpty());
}

void TestDeferredStartUp::frameShownThroughTheMenu_data()
{
    // The row's tag is the menu caption for the test log; the column holds the object name that
    // Item() looks up.
    QTest::addColumn<QString>("item");
    QTest::newRow("Параметры GSM") << u"GSM1"_s;
    QTest::newRow("Параметры Tarn") << u"NTarn1"_s;
}

void TestDeferredStartUp::frameShownThroughTheMenu()
{
    QFETCH(QString, item);
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.EnableProgramming(true);

    Item(window, item)->trigger();

    QCOMPARE(FramesMade(window), 1);
    QWidget* shown = window.CurrentFrame();
    QVERIFY(shown && shown->isVisible());
    QVERIFY(!window.findChild<QWidget*>(u"EmptyHint"_s)->isVisible());
    QVERIFY(Item(window, u"N7"_s)->isEnabled());
    QVERIFY(Item(window, u"N5"_s)->isEnabled());
    if (item == u"GSM1"_s) {
        QCOMPARE(shown, window.GsmFrame());
        QCOMPARE(window.GsmFrame()->GsmGrid().Cells(0, 1), u"IP сервера ОФД"_s);
    } else {
        QCOMPARE(shown, window.SetTarnFrame());
        // Row 0 holds the headings, so 6000 goods need 6001 rows and the last one is numbered
        // 6000.
        QCOMPARE(window.SetTarnFrame()->GoodsModel().RowCount(), 6001);
        QCOMPARE(window.SetTarnFrame()->GoodsModel().Cells(0, 6000), u"6000"_s);
    }
    // The other frame, made now, stays hidden behind the one shown.
    QWidget* other = item == u"GSM1"_s ? static_cast<QWidget*>(window.SetTarnFrame())
                                       : static_cast<QWidget*>(window.GsmFrame());
    // Asking for the other frame in the lines above has just made it. That must neither show it
    // nor replace the current frame.
    QVERIFY(!other->isVisible());
    QCOMPARE(window.CurrentFrame(), shown);
    QVERIFY(m_prompter.shown.isEmpty());
}

void TestDeferredStartUp::configurationLoadedBeforeAnyFrameFillsBoth()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(u"saved.conf"_s);
    {
        // The first window is gone before the second is made, so the values can reach the second
        // only through files in the folder.
        TFormMain first(dir.path(), m_prompter, Ports({u"COM1"_s}));
        first.SetConfigPause(0ms);
        first.show();
        first.ShowFrame(first.GsmFrame());
        first.GsmFrame()->GsmGrid().SetCells(1, 1, u"10.0.0.7"_s);
        first.SetTarnFrame()->GoodsModel().SetCells(1, 6000, u"ПОСЛЕДНИЙ"_s);
        // The name is queued before the trigger because the file is asked for while trigger()
        // runs; the file must exist as soon as it returns.
        m_prompter.fileNames.enqueue(fileName);
        Item(first, u"N7"_s)->trigger();
        QVERIFY(QFile::exists(fileName));
    }
    TFormMain second(dir.path(), m_prompter, Ports({u"COM1"_s}));
    second.SetConfigPause(0ms);
    second.show();
    // Without this check the test could pass on frames that existed before loading and so prove
    // nothing about making them on demand.
    QCOMPARE(FramesMade(second), 0);
    m_prompter.fileNames.enqueue(fileName);

    Item(second, u"N8"_s)->trigger();

    // Loading makes both frames to fill them, yet shows neither: CurrentFrame() is still null
    // below.
    QCOMPARE(FramesMade(second), 2);
    QCOMPARE(second.GsmFrame()->GsmGrid().Cells(1, 1), u"10.0.0.7"_s);
    QCOMPARE(second.SetTarnFrame()->GoodsModel().Cells(1, 6000), u"ПОСЛЕДНИЙ"_s);
    QCOMPARE(second.CurrentFrame(), nullptr);
    // The grid counts its heading row and number column, the configuration does not: cell (1,
    // 6000) is PredmRasch[5999][0].
    QCOMPARE(second.Config().Tarn.PredmRasch[5999][0], u"ПОСЛЕДНИЙ"_s);
}

void TestDeferredStartUp::readerMadeAfterTheFirstPaint()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    // Installed before show(), so the first paint cannot be missed. Declared after the window, it
    // is also destroyed before the window it refers to.
    FirstPaintWatch watch(window);
    window.show();
    QVERIFY(window.FormReady());
    QVERIFY(window.Scanner());

    // Runs the event loop until the reader appears or the macro's time limit passes, as the reader
    // is not made within show().
    QTRY_VERIFY(window.Scanner()->Reader());
    // Compared with an optional holding false, so the test also fails if no paint was seen at all.
    QCOMPARE(watch.readerAtFirstPaint, std::optional<bool>(false));
    // The reader exists but does not run: this program folder has no Scan.cfg.
    QVERIFY(!window.Scanner()->Reader()->IsRunning());
    QCOMPARE(FramesMade(window), 0);
}

void TestDeferredStartUp::startUpMessagesInOrderBeforeTheWindow()
{
    // ProgSett.ini and Scan.cfg are folders, and the PC has no serial port.
    QTemporaryDir dir;
    // A folder bearing the file's name cannot be opened as a file, which provokes the message
    // without touching access rights.
    QVERIFY(QDir(dir.path()).mkdir(u"ProgSett.ini"_s));
    QVERIFY(QDir(dir.path()).mkdir(u"Scan.cfg"_s));
    MomentPrompter prompter;
    TFormMain window(dir.path(), prompter, Ports({}));
    prompter.Watch(window);
    window.show();

    // Checked before the event loop runs again, so all three messages must have come by the time
    // show() returned.
    QCOMPARE(prompter.moments.size(), 3);
    QCOMPARE(prompter.moments.at(0).text, settingsFolderMessage(dir.path()));
    QCOMPARE(prompter.moments.at(1).text, kNoPortsMessage);
    QVERIFY(prompter.moments.at(2).text.contains(u"Scan.cfg"_s));
    for (const MomentPrompter::Moment& moment : prompter.moments) {
        QVERIFY2(!moment.windowExposed, qPrintable(moment.text));
        QCOMPARE(moment.framesMade, 0);
    }
    QVERIFY(!window.FormReady());
    // The window is still open when show() returns, so the event loop has to run for the closing.
    // The count after it shows that closing adds no message.
    QTRY_VERIFY(!window.isVisible()); // no settings: the window closes
    QCOMPARE(prompter.moments.size(), 3);
}

void TestDeferredStartUp::closedBeforeAnythingWasMade()
{
    QTemporaryDir dir;
    TFormMain window(dir.path(), m_prompter, Ports({u"COM1"_s}));
    window.show();
    // Closed before the event loop ran once: nothing deferred has been made.
    QVERIFY(window.close());
    QCOMPARE(FramesMade(window), 0);
    // The scanner controller already exists at this point; only its reader is deferred.
    QVERIFY(!window.Scanner()->Reader());
    QFile saved(ProgSettPath(dir.path()));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The folder started empty, so these are the values the window holds with no settings file.
    // Matching the line ending too keeps a longer number, such as 192000, from passing as 19200.
    QVERIFY(bytes.contains("Speed=19200\r\n"));
    QVERIFY(bytes.contains("TimeOut=3500\r\n"));
    QVERIFY(bytes.contains("NumKKT=0\r\n"));

    // What the loop then runs finds a closed window and makes nothing for it.
    QTest::qWait(0);
    // The closed window is still alive on the stack here, so whatever was posted to it does run
    // and has to notice the closing by itself.
    QCoreApplication::processEvents();
    QCOMPARE(FramesMade(window), 0);
    QVERIFY(!window.Scanner()->Reader());
    QVERIFY(!window.isVisible());
    QVERIFY(m_prompter.shown.isEmpty());
}

QTEST_MAIN(TestDeferredStartUp)
#include "tst_deferredstartup.moc"
