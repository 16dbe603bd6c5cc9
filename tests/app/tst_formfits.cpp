// SPDX-License-Identifier: GPL-3.0-or-later
// The main window fits the screen: for each screen size and scale its frame
// lies inside the available screen; where there is room the content area keeps
// its size, where there is none it scrolls. Each (screen, scale) needs its own
// application, so the test runs itself once per row on an offscreen screen of
// that size.
#include "ScriptedPrompter.h"
#include "app/TFormMain.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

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

// The child: shows the window and reports its frame, the screen and the content.
int ReportWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir programDir;
    ScriptedPrompter prompter;
    TFormMain window(programDir.path(), prompter, [](const QString&) { return QStringList{u"COM1"_s}; });
    window.show();
    QCoreApplication::processEvents();
    QTextStream out(stdout);
    out << "frame " << RectText(window.frameGeometry()) << '\n'
        << "available " << RectText(window.screen()->availableGeometry()) << '\n'
        << "client " << RectText(window.geometry()) << '\n'
        << "scrolls " << (window.findChild<QScrollArea*>(u"ContentScroll"_s) ? 1 : 0) << '\n';
    return 0;
}

} // namespace

class TestFormFits final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fits_data();
    void fits();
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
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config);
    environment.insert(u"QT_SCALE_FACTOR"_s, scale);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {u"--report-window"_s});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);

    QHash<QString, QString> report;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
        const qsizetype space = line.indexOf(u' ');
        if (space > 0)
            report.insert(line.left(space), line.mid(space + 1));
    }
    const QRect frame = RectFrom(report.value(u"frame"_s));
    const QRect available = RectFrom(report.value(u"available"_s));
    QVERIFY2(frame.isValid() && available.isValid(), qPrintable(report.keys().join(u' ')));
    const double factor = scale.toDouble();
    QCOMPARE(available.size(), QSize(qRound(width / factor), qRound(height / factor)));
    QVERIFY2(available.contains(frame), qPrintable(RectText(frame) + u" in "_s + RectText(available)));
    QCOMPARE(report.value(u"scrolls"_s) == u"1"_s, scrolls);
    if (!scrolls)
        QCOMPARE(RectFrom(report.value(u"client"_s)).width(), 905); // the designed size
}

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--report-window") == 0)
        return ReportWindow(argc, argv);
    QCoreApplication application(argc, argv);
    TestFormFits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formfits.moc"
