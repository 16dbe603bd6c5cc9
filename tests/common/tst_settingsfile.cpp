// SPDX-License-Identifier: GPL-3.0-or-later
// Settings that are always saved: in the program folder when it or the file can
// be written, else in the per-user configuration folder. Permissions mean
// nothing to root, so as root the test runs itself again as nobody.
#include "AsOrdinaryUser.h"
#include "common/ConnectionSettings.h"
#include "common/SettingsFile.h"
#include "common/SystemErrorText.h"
#include "scanner/ScanCfgFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks, on folders whose write permission is taken away, which place is chosen for the settings
// and that saved values are found there again. main() first calls RunAgainAsOrdinaryUser(); init()
// then makes a program folder and a user's configuration folder for each row and points
// XDG_CONFIG_HOME at the second. settingsKept() goes the whole way: choose the path, prepare the
// per-user file, load, save, choose again and reload. cleanup() gives the permissions back. kSaved
// is the file a program folder starts with, and its section [OTHER] shows whether foreign lines
// survive.
const QByteArray kSaved = "[COM_PORT]\r\nName=\x7F" "COM3\x7F\r\nSpeed=9600\r\n\r\n[OTHER]\r\nKey=1\r\n";

// A file that cannot be opened gives a text of its own, so it is not mistaken for an empty one.
QByteArray Bytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// True only if write() took the full length, so a starting file cut short fails the test at once.
bool WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The execute right stays, since without it the files inside could not be reached at all; what the
// folder refuses is new, renamed and deleted entries.
constexpr QFile::Permissions kReadOnlyFolder =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
constexpr QFile::Permissions kWritableFolder = kReadOnlyFolder | QFile::WriteOwner;

} // namespace

class TestSettingsFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void settingsKept_data();
    void settingsKept();
    void noWritablePlace();
    void scannerSettingsKeptPerUser();
    void russianReasons_data();
    void russianReasons();

private:
    QString ProgramFile() const { return QDir(m_programDir->path()).filePath(u"ProgSett.ini"_s); }
    // Only names the place where a per-user file is expected; neither the folder kktprog nor the
    // file is made here.
    QString UserFile(const QString& name) const
    {
        return QDir(m_userConfig->path()).filePath(u"kktprog/"_s + name);
    }

    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<QTemporaryDir> m_userConfig;
};

void TestSettingsFile::init()
{
    // This leaves before the folders are made, which is why cleanup() tests both pointers before
    // using them.
    if (RunsAsRoot())
        QSKIP("Runs as root and could not become an ordinary user (setpriv); root may write "
              "anywhere, so read-only folders cannot be tried.");
    m_programDir = std::make_unique<QTemporaryDir>();
    m_userConfig = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programDir->isValid() && m_userConfig->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_userConfig->path()));
}

void TestSettingsFile::cleanup()
{
    // Entries of a read-only folder cannot be deleted, so the write permission has to return
    // before QTemporaryDir clears up.
    if (m_programDir)
        QFile::setPermissions(m_programDir->path(), kWritableFolder);
    if (m_userConfig)
        QFile::setPermissions(m_userConfig->path(), kWritableFolder);
}

void TestSettingsFile::settingsKept_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("file"); // "none", "writable", "read-only"
    QTest::addColumn<bool>("perUser");

    QTest::newRow("writable folder, no file") << true << u"none"_s << false;
    QTest::newRow("writable folder and file") << true << u"writable"_s << false;
    // A writable file is enough: it is used where it is, although nothing can be created beside
    // it.
    QTest::newRow("read-only folder, writable file") << false << u"writable"_s << false;
    QTest::newRow("read-only folder, no file") << false << u"none"_s << true;
    // The values can be read but not changed here, so they have to move to the per-user file.
    QTest::newRow("read-only folder and file") << false << u"read-only"_s << true;
}

void TestSettingsFile::settingsKept()
{
    QFETCH(bool, folderWritable);
    QFETCH(QString, file);
    QFETCH(bool, perUser);

    // The file must be made and get its permissions before the folder becomes read-only, because
    // afterwards nothing can be created in it.
    if (file != u"none"_s) {
        QVERIFY(WriteBytes(ProgramFile(), kSaved));
        if (file == u"read-only"_s)
            QVERIFY(QFile::setPermissions(ProgramFile(), QFile::ReadOwner | QFile::ReadGroup));
    }
    if (!folderWritable)
        QVERIFY(QFile::setPermissions(m_programDir->path(), kReadOnlyFolder));

    const QString path = SettingsFile::Path(m_programDir->path(), u"ProgSett.ini"_s);
    QCOMPARE(path, perUser ? UserFile(u"ProgSett.ini"_s) : ProgramFile());
    QString reason;
    // Called for each row, and must also succeed where the program folder serves and there is
    // nothing per user to prepare.
    QVERIFY2(SettingsFile::PreparePerUser(m_programDir->path(), u"ProgSett.ini"_s, reason),
             qPrintable(reason));

    TStructSetting settings;
    QVERIFY(LoadSettings(path, settings));
    // Values set in the program folder carry over into the per-user file.
    QCOMPARE(settings.Port.Name, file == u"none"_s ? QString() : u"COM3"_s);
    QCOMPARE(settings.Port.Speed, file == u"none"_s ? 19200 : 9600);

    settings.Port.Name = u"COM7"_s;
    // In the row with a read-only folder and a writable file, no new file can be put beside the
    // old one, so this save has to go into the existing file.
    QVERIFY(SaveSettings(path, settings));
    const QByteArray saved = Bytes(path);
    QVERIFY2(saved.startsWith("[COM_PORT]\r\nName=\x7F" "COM7\x7F\r\n"), saved.constData());
    if (file != u"none"_s)
        QVERIFY2(saved.contains("\r\n[OTHER]\r\nKey=1\r\n"), saved.constData());
    if (perUser && file != u"none"_s)
        QCOMPARE(Bytes(ProgramFile()), kSaved); // the program folder's file stays as it was
    // A per-user file must not turn up when the program folder serves, or there would be two sets
    // of settings.
    if (!perUser)
        QVERIFY(!QFile::exists(UserFile(u"ProgSett.ini"_s)));
    // The next start finds the saved values.
    TStructSetting again;
    // The path is chosen anew, as at a program start, and must lead to the file just saved.
    QVERIFY(LoadSettings(SettingsFile::Path(m_programDir->path(), u"ProgSett.ini"_s), again));
    QCOMPARE(again.Port.Name, u"COM7"_s);
}

void TestSettingsFile::noWritablePlace()
{
    QVERIFY(QFile::setPermissions(m_programDir->path(), kReadOnlyFolder));
    // With the configuration folder read-only, its subfolder kktprog cannot be made, which is the
    // reason given below: "could not create the folder".
    QVERIFY(QFile::setPermissions(m_userConfig->path(), kReadOnlyFolder));
    QString reason;
    QVERIFY(!SettingsFile::PreparePerUser(m_programDir->path(), u"ProgSett.ini"_s, reason));
    QVERIFY2(reason.contains(u"не удалось создать папку"_s), qPrintable(reason));
    TStructSetting settings;
    QVERIFY(!LoadSettings(SettingsFile::Path(m_programDir->path(), u"ProgSett.ini"_s), settings));
    QVERIFY(!QFile::exists(ProgramFile()));
}

void TestSettingsFile::scannerSettingsKeptPerUser()
{
    QVERIFY(QFile::setPermissions(m_programDir->path(), kReadOnlyFolder));
    ScanCfgFile file(m_programDir->path());
    QCOMPARE(file.FileName(), UserFile(u"Scan.cfg"_s));
    QVERIFY2(file.CreateIfMissing(), qPrintable(file.ErrorString()));
    // The values are model, port and speed in this order, as the bytes below show.
    QVERIFY(file.Write({u"Optic X-9300"_s, u"COM4"_s, u"9600"_s}));
    QCOMPARE(Bytes(UserFile(u"Scan.cfg"_s)),
             QByteArray("[CURRENT]\r\nModelName=Optic X-9300\r\nComPort=COM4\r\nSpeedPort=9600\r\n\r\n"));
    // A new object, as at the next start, has to find the per-user file on its own.
    const std::optional<TScanCfg> read = ScanCfgFile(m_programDir->path()).ReadPlain();
    QVERIFY(read);
    QCOMPARE(read->ComPort, u"COM4"_s);
}

void TestSettingsFile::russianReasons_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("expected");
    QTest::newRow("disk full") << qt_error_string(ENOSPC) << u"Нет места на устройстве"_s;
    // Only the system's part of the message is translated; what stands before it, here the file
    // name, stays.
    QTest::newRow("access") << u"Cannot open /x: "_s + qt_error_string(EACCES)
                            << u"Cannot open /x: Отказано в доступе"_s;
    QTest::newRow("read-only disk") << qt_error_string(EROFS)
                                    << u"Файловая система доступна только для чтения"_s;
    // A message that says nothing becomes "the system gave no reason" in Russian.
    QTest::newRow("nothing said") << u"Unknown error"_s << u"причина не сообщена системой"_s;
    // A text that is no system message passes through unchanged.
    QTest::newRow("own words stay") << u"книга повреждена"_s << u"книга повреждена"_s;
}

void TestSettingsFile::russianReasons()
{
    QFETCH(QString, reason);
    QFETCH(QString, expected);
    QCOMPARE(RussianSystemReason(reason), expected);
}

int main(int argc, char* argv[])
{
    // Comes before the application object and the tests exist. If the process is still root
    // afterwards, init() skips the tests.
    RunAgainAsOrdinaryUser(argc, argv);
    QCoreApplication application(argc, argv);
    TestSettingsFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsfile.moc"
