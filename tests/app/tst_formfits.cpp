// SPDX-License-Identifier: GPL-3.0-or-later
// The main window fits the screen: for each screen size and scale its frame
// lies inside the available screen; where there is room the content area keeps
// its size, where there is none it scrolls. Each (screen, scale) needs its own
// application, so the test runs itself once per row: on an offscreen screen of
// that size, and on an X server of that size with a real window manager, which
// adds its frame only after the window is shown.
#include "ScriptedPrompter.h"
#include "app/TFormMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPlacementKey = u"MainWindow/Geometry"_s;
const QString kFrameKey = u"MainWindow/Frame"_s;

QString RectText(const QRect& rect)
{
    return u"%1 %2 %3 %4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect RectFrom(const QString& text)
{
    const QStringList numbers = text.split(u' ');
    if (numbers.size() != 4)
        return {};
    return {numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt()};
}

// Lets the window system work until the condition holds or the time is up.
template <typename Condition> void ProcessEventsUntil(Condition condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The child: shows the window and reports its frame, the screen and the content,
// then closes it as the user does. A placement file, when given, is the one the
// window remembers its place in.
int ReportWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir programDir;
    ScriptedPrompter prompter;
    TFormMain window(programDir.path(), prompter, [](const QString&) { return QStringList{u"COM1"_s}; });
    if (argc == 3)
        window.RememberPlacementIn(QString::fromLocal8Bit(argv[2]));
    window.show();
    QCoreApplication::processEvents();
    // The window system's own figures: the widget's copy of the frame may lag.
    QWindow& shown = *window.windowHandle();
    if (QGuiApplication::platformName() == u"xcb"_s) {
        // The frame comes when the window manager has taken the window; the
        // window may move once more after that.
        ProcessEventsUntil([&] { return QTest::qWaitForWindowExposed(&shown, 100) &&
                                        !shown.frameMargins().isNull(); },
                           10000);
        ProcessEventsUntil(
            [&] { return shown.screen()->availableGeometry().contains(shown.frameGeometry()); },
            3000);
    }
    QTextStream out(stdout);
    out << "frame " << RectText(shown.frameGeometry()) << '\n'
        << "margins " << RectText(QRect(shown.frameMargins().left(), shown.frameMargins().top(), 0, 0))
        << '\n'
        << "available " << RectText(window.screen()->availableGeometry()) << '\n'
        << "client " << RectText(shown.geometry()) << '\n'
        << "scrolls " << (window.findChild<QScrollArea*>(u"ContentScroll"_s) ? 1 : 0) << '\n';
    out.flush();
    window.close();
    return 0;
}

using Report = QHash<QString, QString>;

Report RunChild(const QProcessEnvironment& environment, const QStringList& arguments)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList{u"--report-window"_s} + arguments);
    Report report;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        report.insert(u"failure"_s, u"exit %1 (%2): "_s.arg(child.exitCode()).arg(child.exitStatus()) +
                                        QString::fromLocal8Bit(child.readAllStandardError()));
        return report;
    }
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
        const qsizetype space = line.indexOf(u' ');
        if (space > 0)
            report.insert(line.left(space), line.mid(space + 1));
    }
    return report;
}

// An X server of the given size with openbox managing its windows, for as
// long as the object lives.
class ManagedDisplay final
{
public:
    explicit ManagedDisplay(QSize size)
    {
        // Output nobody reads would fill its pipe and stop the server.
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                                   u"%1x%2x24"_s.arg(size.width()).arg(size.height()),
                                   u"-nolisten"_s, u"tcp"_s});
        // The server writes its display number once it takes clients.
        if (!m_server.waitForReadyRead(10000))
            return;
        m_display = u':' + QString::fromLatin1(m_server.readAllStandardOutput()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display);
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.start(u"openbox"_s, {u"--sm-disable"_s});
    }
    ~ManagedDisplay()
    {
        for (QProcess* process : {&m_windowManager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    const QString& Display() const { return m_display; }
    // The window manager has announced itself on the root window.
    bool Managed() const
    {
        QProcess query;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display);
        query.setProcessEnvironment(environment);
        query.start(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
        // A loaded machine may take its time to make the server's first keymap.
        return query.waitForFinished(20000) &&
               query.readAllStandardOutput().contains("window id");
    }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

} // namespace

class TestFormFits final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fits_data();
    void fits();
    void fitsInWindowManagerFrame_data();
    void fitsInWindowManagerFrame();
};

void TestFormFits::fits_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("1366x768 100%") << 1366 << 768 << u"1"_s << false;
    QTest::newRow("1366x768 150%") << 1366 << 768 << u"1.5"_s << true;
    QTest::newRow("1024x768 100%") << 1024 << 768 << u"1"_s << false;
    QTest::newRow("1920x1080 100%") << 1920 << 1080 << u"1"_s << false;
    QTest::newRow("800x600 100%") << 800 << 600 << u"1"_s << true;
}

void TestFormFits::fits()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, scale);
    QFETCH(bool, scrolls);

    QTemporaryDir work;
    const QString config = work.filePath(u"screen.json"_s);
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": %1, "
                   u"\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}"_s
                       .arg(width)
                       .arg(height)
                       .toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config);
    environment.insert(u"QT_SCALE_FACTOR"_s, scale);
    const Report report = RunChild(environment, {});

    const QRect frame = RectFrom(report.value(u"frame"_s));
    const QRect available = RectFrom(report.value(u"available"_s));
    QVERIFY2(frame.isValid() && available.isValid(), qPrintable(report.value(u"failure"_s)));
    const double factor = scale.toDouble();
    QCOMPARE(available.size(), QSize(qRound(width / factor), qRound(height / factor)));
    QVERIFY2(available.contains(frame), qPrintable(RectText(frame) + u" in "_s + RectText(available)));
    QCOMPARE(report.value(u"scrolls"_s) == u"1"_s, scrolls);
    if (!scrolls)
        QCOMPARE(RectFrom(report.value(u"client"_s)).width(), 905); // the designed size
}

void TestFormFits::fitsInWindowManagerFrame_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("scrolls");
    // The client area remembered from the last run; none opens centred.
    QTest::addColumn<QRect>("remembered");
    // The frame's widths remembered with it ("left top right bottom"); a file
    // written before the frame was kept has none.
    QTest::addColumn<QString>("rememberedFrame");
    // Where the client area must be; empty where only the frame is checked.
    QTest::addColumn<QRect>("expectedClient");
    // Where the frame's top left corner must be; null where it is not checked.
    QTest::addColumn<QPoint>("expectedFrameCorner");

    const QRect none;
    const QPoint anywhere;
    QTest::newRow("1366x768 100%")
        << QSize(1366, 768) << u"1"_s << false << none << QString() << none << anywhere;
    QTest::newRow("1366x768 150%")
        << QSize(1366, 768) << u"1.5"_s << true << none << QString() << none << anywhere;
    QTest::newRow("1024x768 100%")
        << QSize(1024, 768) << u"1"_s << false << none << QString() << none << anywhere;
    QTest::newRow("1024x768 150%")
        << QSize(1024, 768) << u"1.5"_s << true << none << QString() << none << anywhere;
    QTest::newRow("remembered place")
        << QSize(1366, 768) << u"1"_s << false << QRect(120, 60, 1000, 680) << QString()
        << QRect(120, 60, 1000, 680) << anywhere;
    // The frame of the last run places the window by its corner, whatever frame
    // the window manager draws this time.
    QTest::newRow("remembered place with its frame")
        << QSize(1366, 768) << u"1"_s << false << QRect(120, 60, 1000, 680) << u"4 30 4 4"_s << none
        << QPoint(116, 30);
    QTest::newRow("remembered beyond the screen")
        << QSize(1024, 768) << u"1"_s << false << QRect(1500, -300, 1900, 1000) << QString() << none
        << anywhere;
    QTest::newRow("remembered on a larger screen, now at 150%")
        << QSize(1366, 768) << u"1.5"_s << true << QRect(300, 200, 1000, 680) << QString() << none
        << anywhere;
}

void TestFormFits::fitsInWindowManagerFrame()
{
    QFETCH(QSize, screen);
    QFETCH(QString, scale);
    QFETCH(bool, scrolls);
    QFETCH(QRect, remembered);
    QFETCH(QString, rememberedFrame);
    QFETCH(QRect, expectedClient);
    QFETCH(QPoint, expectedFrameCorner);

    if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"openbox"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"xprop"_s).isEmpty())
        QSKIP("Xvfb, openbox or xprop is not installed (scripts/install-deps installs them)");
    const ManagedDisplay display(screen);
    QVERIFY2(!display.Display().isEmpty(), "Xvfb did not start");
    const QDeadlineTimer deadline(60000);
    while (!display.Managed() && !deadline.hasExpired())
        QTest::qWait(100);
    QVERIFY2(display.Managed(), "openbox did not take the display");

    QTemporaryDir work;
    const QString placementFile = work.filePath(u"window.ini"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"DISPLAY"_s, display.Display());
    environment.insert(u"QT_SCALE_FACTOR"_s, scale);
    {
        QSettings placement(placementFile, QSettings::IniFormat);
        if (remembered.isValid())
            placement.setValue(kPlacementKey, remembered);
        if (!rememberedFrame.isEmpty())
            placement.setValue(kFrameKey, rememberedFrame);
    }
    const Report report = RunChild(environment, {placementFile});

    const QRect frame = RectFrom(report.value(u"frame"_s));
    const QRect available = RectFrom(report.value(u"available"_s));
    const QRect client = RectFrom(report.value(u"client"_s));
    QVERIFY2(frame.isValid() && available.isValid(), qPrintable(report.value(u"failure"_s)));
    const double factor = scale.toDouble();
    QCOMPARE(available.size(), QSize(qRound(screen.width() / factor), qRound(screen.height() / factor)));
    // A frame that was never drawn would make the check below an empty one.
    QVERIFY2(frame.top() < client.top(), qPrintable(report.value(u"margins"_s)));
    QVERIFY2(available.contains(frame), qPrintable(RectText(frame) + u" in "_s + RectText(available)));
    QCOMPARE(report.value(u"scrolls"_s) == u"1"_s, scrolls);
    if (expectedClient.isValid())
        QCOMPARE(client, expectedClient);
    if (!expectedFrameCorner.isNull())
        QCOMPARE(frame.topLeft(), expectedFrameCorner);
    // Closing keeps the place for the next run: the window's own, inside the
    // screen, with the frame the window manager drew.
    const QSettings kept(placementFile, QSettings::IniFormat);
    const QRect keptClient = kept.value(kPlacementKey).toRect();
    QCOMPARE(keptClient.size(), client.size());
    QVERIFY2(available.contains(keptClient), qPrintable(RectText(keptClient)));
    QCOMPARE(kept.value(kFrameKey).toString(), u"%1 %2 %3 %4"_s.arg(client.left() - frame.left())
                                                   .arg(client.top() - frame.top())
                                                   .arg(frame.right() - client.right())
                                                   .arg(frame.bottom() - client.bottom()));
}

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--report-window") == 0)
        return ReportWindow(argc, argv);
    QCoreApplication application(argc, argv);
    TestFormFits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formfits.moc"
