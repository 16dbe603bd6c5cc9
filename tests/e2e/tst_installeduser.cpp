// SPDX-License-Identifier: GPL-3.0-or-later
// The installed package as an ordinary user uses it: the programs sit in a
// folder the user may not write, so COM links and ProgSett.ini live in the
// user's configuration folder, where kktsim, kktctl and the port list all find
// them, and nothing is ever made beside the programs. Root may write anywhere,
// so as root the test runs itself again as nobody.

#include "AsOrdinaryUser.h"
#include "ToolProcess.h"
#include "common/ConnectionSettings.h"
#include "link/ComPortList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSimCom = 9;
constexpr QFile::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther;

// kktsim started from the read-only program folder with no folder given, as a
// user starts it; it prints where it linked itself and traces every frame.
class UserSim final
{
public:
    explicit UserSim(const QString& programDir) : m_programDir(programDir) {}
    ~UserSim()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished();
        }
    }
    UserSim(const UserSim&) = delete;
    UserSim& operator=(const UserSim&) = delete;

    // The link it printed, empty when it did not come up.
    QString start()
    {
        m_process.setProgram(QDir(m_programDir).filePath(u"kktsim"_s));
        m_process.setArguments({u"--com"_s, QString::number(kSimCom), u"--trace"_s});
        m_process.start();
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && waited.elapsed() < 10000)
            m_process.waitForReadyRead(100);
        const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return line.startsWith(u"READY "_s) ? line.mid(6) : QString();
    }
    bool stop()
    {
        m_process.terminate();
        return m_process.waitForFinished() && m_process.exitCode() == 0;
    }
    // The requests it received.
    QList<QByteArray> requests()
    {
        m_trace += m_process.readAllStandardError();
        QList<QByteArray> frames;
        for (const QByteArray& line : m_trace.split('\n')) {
            if (line.startsWith("RX "))
                frames.append(QByteArray::fromHex(line.mid(3).replace(' ', "")));
        }
        return frames;
    }

private:
    QString m_programDir;
    QProcess m_process;
    QByteArray m_trace;
};

} // namespace

class TestInstalledUser final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void userReachesARegisterThroughTheUserFolder();

private:
    QTemporaryDir m_programDir;
    QTemporaryDir m_userConfig;
};

void TestInstalledUser::initTestCase()
{
    QVERIFY(m_programDir.isValid() && m_userConfig.isValid());
    // The user's configuration folder, which every program of the package reads.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_userConfig.path()));
    for (const QString& program : {u"kktsim"_s, u"kktctl"_s}) {
        QVERIFY(QFile::copy(QStringLiteral(KKT_BIN_DIR) + u'/' + program,
                            m_programDir.filePath(program)));
    }
    QVERIFY(QFile::setPermissions(m_programDir.path(), kReadOnlyFolder));
}

void TestInstalledUser::cleanupTestCase()
{
    QFile::setPermissions(m_programDir.path(), kReadOnlyFolder | QFile::WriteOwner);
}

void TestInstalledUser::userReachesARegisterThroughTheUserFolder()
{
    if (RunsAsRoot())
        QSKIP("Runs as root and could not become an ordinary user (setpriv); root writes in "
              "any program folder.");
    const QString programDir = m_programDir.path();
    const QString userFolder = m_userConfig.filePath(u"kktprog"_s);
    const QString comName = u"COM%1"_s.arg(kSimCom);

    UserSim sim(programDir);
    const QString link = sim.start();
    QCOMPARE(link, userFolder + u"/ports/"_s + comName);
    const QString device = QFileInfo(link).canonicalFilePath();
    QVERIFY(device.startsWith(u"/dev/pts/"_s));

    // The port list of the settings dialog offers it with no other step.
    bool listed = false;
    for (const ComPortInfo& port : ListComPorts(programDir))
        listed = listed || (port.name == comName && port.device == device);
    QVERIFY(listed);

    // A goods write reaches the register.
    const QString kktctl = QDir(programDir).filePath(u"kktctl"_s);
    const ToolRun written = runTool(kktctl, {u"--port"_s, comName, u"write-item"_s, u"7"_s,
                                             u"--name"_s, u"ТОВАР"_s});
    QCOMPARE(written.exitCode, 0);
    QTRY_COMPARE(sim.requests().size(), 1);
    QCOMPARE(sim.requests().constFirst().at(6), 'T');

    // kktctl takes the port that the window saved, without --port.
    QCOMPARE(runTool(kktctl, {u"check"_s}).exitCode, 64);
    QString reason;
    QVERIFY2(PrepareProgSett(programDir, reason), qPrintable(reason));
    QCOMPARE(ProgSettPath(programDir), userFolder + u"/ProgSett.ini"_s);
    TStructSetting settings;
    settings.Port.Name = comName;
    settings.Port.Speed = 115200;
    QVERIFY(SaveSettings(ProgSettPath(programDir), settings));
    const ToolRun checked = runTool(kktctl, {u"check"_s});
    QCOMPARE(checked.exitCode, 0);
    QTRY_COMPARE(sim.requests().size(), 2);
    QCOMPARE(sim.requests().constLast().at(6), 'u');

    // find --save keeps what it found where the window reads it.
    QVERIFY(QFile::remove(ProgSettPath(programDir)));
    const ToolRun found = runTool(kktctl, {u"--port"_s, comName, u"find"_s, u"--speeds"_s,
                                           u"9600"_s, u"--save"_s});
    QCOMPARE(found.exitCode, 0);
    TStructSetting saved;
    QVERIFY(LoadSettings(ProgSettPath(programDir), saved));
    QCOMPARE(saved.Port.Name, comName);
    QCOMPARE(saved.Port.Speed, 9600);

    QVERIFY(sim.stop());
    QVERIFY(!QFileInfo(link).isSymLink());
    // Nothing was made beside the programs.
    QCOMPARE(QDir(programDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"kktctl"_s, u"kktsim"_s}));
}

int main(int argc, char* argv[])
{
    RunAgainAsOrdinaryUser(argc, argv);
    QCoreApplication application(argc, argv);
    TestInstalledUser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_installeduser.moc"
