// SPDX-License-Identifier: GPL-3.0-or-later
// kktctl ports, find and the progress line: emulators, a dead link and a
// terminal on standard error, all real.

#include "KktSimProcess.h"
#include "ToolProcess.h"
#include "common/ConnectionSettings.h"
#include "exchange/files/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads what a process wrote to the terminal's other side so far.
QByteArray drain(int master)
{
    // Expects a non-blocking descriptor: the loop ends when a read returns nothing or fails, and
    // on a blocking one that last read could wait for more output instead of returning.
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(master, chunk, sizeof chunk);
        // End of file, an empty non-blocking terminal and the error after the other side has
        // closed all count as the end, and the bytes gathered so far are returned.
        if (count <= 0)
            return bytes;
        bytes.append(chunk, count);
    }
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, so each starts with a new directory
// and two new emulators. The frame counts and the checks for a missing settings file rely on that.
class KktctlFindTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void findsTheRegisterAtItsSpeed();
    void findWithoutRegister();
    void listsPortsWithTheirDevices();
    void progressLineOnATerminalOnly();

private:
    bool link(const QString& name, const QString& target);

    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<KktSimProcess> m_atSpeed;
    std::unique_ptr<KktSimProcess> m_silent;
    QString m_kktctl;
};

void KktctlFindTest::init()
{
    // COM3: a register set to 38400 baud; COM4: a line where nobody answers;
    // COM6: a link to an adapter that was unplugged.
    m_programDir = std::make_unique<QTemporaryDir>();
    m_atSpeed = std::make_unique<KktSimProcess>(QStringLiteral(KKT_BIN_DIR));
    m_silent = std::make_unique<KktSimProcess>(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(m_atSpeed->start({u"--line-speed"_s, u"38400"_s}), qPrintable(m_atSpeed->errorString()));
    QVERIFY2(m_silent->start({u"--silent"_s}), qPrintable(m_silent->errorString()));
    QVERIFY(QDir(m_programDir->path()).mkdir(u"ports"_s));
    // The emulators are started first because the links are built from the paths they report.
    QVERIFY(link(u"COM3"_s, m_atSpeed->linkPath()));
    QVERIFY(link(u"COM4"_s, m_silent->linkPath()));
    // Nothing creates the target, so this link dangles on purpose; listsPortsWithTheirDevices()
    // expects it to be left out.
    QVERIFY(link(u"COM6"_s, m_programDir->filePath(u"unplugged"_s)));
    m_kktctl = kktctlIn(m_programDir->path());
}

void KktctlFindTest::cleanup()
{
    QVERIFY2(m_atSpeed->stop(), qPrintable(m_atSpeed->errorString()));
    QVERIFY2(m_silent->stop(), qPrintable(m_silent->errorString()));
}

bool KktctlFindTest::link(const QString& name, const QString& target)
{
    // The first argument is what the link points to, the second is the link itself. A symbolic
    // link can be made to a target that does not exist, which COM6 needs.
    return QFile::link(target, m_programDir->filePath(u"ports/"_s + name));
}

void KktctlFindTest::findsTheRegisterAtItsSpeed()
{
    TStructSetting settings;
    // The port name is left unset, so the checks below can tell whether a run wrote it. The
    // timeout and number must come through the saving run unchanged.
    settings.Port.TimeOut = 150;
    settings.NumKKT = 513;
    QVERIFY(SaveSettings(ProgSettPath(m_programDir->path()), settings));

    const ToolRun run = runTool(m_kktctl, {u"find"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, u"COM3 38400\n"_s);
    QCOMPARE(run.err, QString());
    // Fastest first: 115200 and 57600 were noise to it, 38400 was answered.
    QCOMPARE(m_atSpeed->rxFrames(), QList<QByteArray>{QByteArray::fromHex("17020102000075 0B19B500")});
    // The silent line was asked at every speed the settings offer.
    QTRY_COMPARE(m_silent->rxFrames().size(), 8);
    QVERIFY(!ProgSettPath(m_programDir->path()).isEmpty());
    // A search without --save must leave the settings file alone, so the port name is still empty
    // after COM3 was found.
    TStructSetting unchanged;
    QVERIFY(LoadSettings(ProgSettPath(m_programDir->path()), unchanged));
    QCOMPARE(unchanged.Port.Name, QString());

    const ToolRun saved =
        runTool(m_kktctl, {u"find"_s, u"--speeds"_s, u"9600,38400"_s, u"--save"_s, u"--json"_s});
    QCOMPARE(saved.exitCode, 0);
    const QJsonObject report = QJsonDocument::fromJson(saved.out.toUtf8()).object();
    // Comparing the whole array also proves that COM4 is not reported and that the speed is a JSON
    // number, not a string.
    QCOMPARE(report.value(u"found"_s).toArray(),
             (QJsonArray{QJsonObject{{u"port"_s, u"COM3"_s}, {u"speed"_s, 38400}}}));
    QCOMPARE(report.value(u"result"_s).toInt(), 0);
    TStructSetting found;
    QVERIFY(LoadSettings(ProgSettPath(m_programDir->path()), found));
    QCOMPARE(found.Port.Name, u"COM3"_s);
    QCOMPARE(found.Port.Speed, 38400);
    // Saving merges into the existing file: name and speed are replaced, while 150 and 513 stay as
    // written above.
    QCOMPARE(found.Port.TimeOut, 150);
    QCOMPARE(found.NumKKT, 513);
}

void KktctlFindTest::findWithoutRegister()
{
    // No settings file exists here, so the timeout is given on the command line. The speeds leave
    // out 38400, the only one at which COM3 understands a request.
    const ToolRun run = runTool(m_kktctl, {u"--timeout"_s, u"150"_s, u"find"_s, u"--speeds"_s,
                                           u"115200,9600"_s, u"--save"_s});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(u"no register answered"_s), qPrintable(run.err));
    // A failed search must not create a settings file, even with --save.
    QVERIFY(!QFile::exists(ProgSettPath(m_programDir->path())));
    // One request per speed makes two. The comparison is retried because the emulator is a
    // separate process and its record may lag behind the tool's exit.
    QTRY_COMPARE(m_silent->rxFrames().size(), 2);
    QCOMPARE(m_atSpeed->rxFrames().size(), 0);
}

void KktctlFindTest::listsPortsWithTheirDevices()
{
    // Each COM name shows the device its link leads to: the emulator's terminal.
    const auto deviceOf = [this](const QString& name) {
        // Resolves the whole chain of links, so the result is the final device even if the
        // emulator's own path is a link.
        return QFileInfo(m_programDir->filePath(u"ports/"_s + name)).canonicalFilePath();
    };
    const QStringList expected{u"COM3\t"_s + deviceOf(u"COM3"_s),
                               u"COM4\t"_s + deviceOf(u"COM4"_s)};
    const ToolRun run = runTool(m_kktctl, {u"ports"_s});
    QCOMPARE(run.exitCode, 0);
    // The machine's own serial ports are listed too, in their places.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QStringList ours;
    for (const QString& line : lines) {
        // The tab after the name keeps a port such as COM30 from matching. Filtering keeps the
        // tool's order, so the comparison also checks that COM3 precedes COM4.
        if (line.startsWith(u"COM3\t"_s) || line.startsWith(u"COM4\t"_s))
            ours.append(line);
    }
    QCOMPARE(ours, expected);
    QVERIFY2(!run.out.contains(u"COM6"_s), qPrintable(run.out));

    const ToolRun json = runTool(m_kktctl, {u"ports"_s, u"--json"_s});
    const QJsonArray listed =
        QJsonDocument::fromJson(json.out.toUtf8()).object().value(u"ports"_s).toArray();
    QStringList names;
    for (const QJsonValue& port : listed) {
        const QString name = port.toObject().value(u"name"_s).toString();
        // A name is kept only with the right device, so a wrong device shows up as a missing name
        // below.
        if ((name == u"COM3"_s || name == u"COM4"_s) &&
            port.toObject().value(u"device"_s).toString() == deviceOf(name))
            names.append(name);
    }
    QCOMPARE(names, (QStringList{u"COM3"_s, u"COM4"_s}));
}

void KktctlFindTest::progressLineOnATerminalOnly()
{
    TConfig config;
    for (auto& line : config.Tarn.Klishe)
        line = {u"СТРОКА"_s, u"Узкий"_s};
    const QString file = m_programDir->filePath(u"cliche.conf"_s);
    QVERIFY(ConfigFile::WriteConfigFile(config, file).ok);
    // Both runs share these arguments, so only the kind of standard error differs between them.
    const QStringList arguments{u"--port"_s, u"COM3"_s, u"--speed"_s, u"38400"_s, u"config"_s,
                                u"write"_s, file, u"--only"_s, u"cliche"_s};

    int master = -1;
    int slave = -1;
    QVERIFY(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QProcess process;
    // Runs in the child after QProcess has set up its pipes and before the program starts, so it
    // replaces standard error alone; standard output still reaches readAllStandardOutput().
    process.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    process.start(m_kktctl, arguments);
    QVERIFY(process.waitForFinished(60000));
    ::close(slave);
    const QByteArray terminal = drain(master);
    ::close(master);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray("written: cliche 21\n"));
    // The carriage return takes the cursor back to the line's start, so each update overwrites the
    // one before.
    QVERIFY2(terminal.startsWith("\rconfig write: 0 of 21"), terminal.constData());
    QVERIFY2(terminal.contains("\rconfig write: 21 of 21, "), terminal.constData());
    QVERIFY2(terminal.contains("/s, 0:00 left"), terminal.constData());
    // The line is blanked at the end, so what follows starts clean.
    QVERIFY2(terminal.endsWith("\r"), terminal.constData());

    // Not a terminal: nothing but errors.
    const ToolRun piped = runTool(m_kktctl, arguments);
    QCOMPARE(piped.exitCode, 0);
    QCOMPARE(piped.err, QString());
}

// Supplies a main() with a core application and no GUI, so the test needs no display.
QTEST_GUILESS_MAIN(KktctlFindTest)
#include "tst_kktctl_find.moc"
