// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SerialPortName.h"
#include "common/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Checks how the name of a serial port turns into the path of a device, and in which folders links
// named COMn are looked for. initTestCase() builds the surroundings once for all tests: a program
// folder with links in ports, and off Windows a user's configuration folder with a link of its
// own. The tests only read them, so their order does not matter. The data tables hold signs such
// as @ and ~ in place of the temporary folders, whose paths are known only at run time, and the
// tests fill them in before comparing.
class TestSerialPortName final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void comNumber_data();
    void comNumber();
    void portsFolder();
    void portsFoldersOfAnInstalledProgram_data();
    void portsFoldersOfAnInstalledProgram();
    void devicePath_data();
    void devicePath();

private:
    // Both folders live as long as the test object, so the links made in initTestCase() last for
    // all tests.
    QTemporaryDir m_programDir;
    QTemporaryDir m_userConfig;
};

void TestSerialPortName::initTestCase()
{
    QVERIFY(m_programDir.isValid());
    QVERIFY(QDir(m_programDir.path()).mkdir(u"ports"_s));
    QVERIFY(m_userConfig.isValid());
#ifndef Q_OS_WIN
    // COM links exist off Windows only, where they map names to devices.
    const QString target = m_programDir.filePath(u"device"_s);
    QFile device(target);
    // Opening for writing creates the file the links lead to; a plain file will do, as only paths
    // are compared.
    QVERIFY(device.open(QIODevice::WriteOnly));
    const QString ports = m_programDir.filePath(u"ports"_s);
    // COM3 and COM12 get links while COM31 and COM1 do not, so a search by the beginning of a name
    // would go wrong in the rows of devicePath_data().
    QVERIFY(QFile::link(target, ports + u"/COM3"_s));
    QVERIFY(QFile::link(target, ports + u"/COM12"_s));
    // A link whose device is gone, as after an adapter was unplugged.
    QVERIFY(QFile::link(m_programDir.filePath(u"unplugged"_s), ports + u"/COM4"_s));

    // The user's own links, for a program installed where nobody writes.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_userConfig.path()));
    const QString userPorts = m_userConfig.filePath(u"kktprog/ports"_s);
    QVERIFY(QDir().mkpath(userPorts));
    // COM7 is linked here only, so the answer for it tells which of the two ports folders was
    // searched.
    QVERIFY(QFile::link(target, userPorts + u"/COM7"_s));
#endif
}

void TestSerialPortName::comNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    QTest::newRow("COM1") << u"COM1"_s << 1;
    QTest::newRow("lower case") << u"com12"_s << 12;
    QTest::newRow("mixed case") << u"Com99"_s << 99;
    QTest::newRow("beyond the probed range") << u"COM256"_s << 256;
    // From here on the answer is 0, which stands for "no COM name"; that is why COM0 cannot count
    // as one.
    QTest::newRow("no number") << u"COM"_s << 0;
    QTest::newRow("zero") << u"COM0"_s << 0;
    QTest::newRow("leading zero") << u"COM03"_s << 0;
    QTest::newRow("sign") << u"COM-1"_s << 0;
    QTest::newRow("letters after") << u"COM1a"_s << 0;
    QTest::newRow("blank before") << u" COM1"_s << 0;
    QTest::newRow("blank inside") << u"COM 1"_s << 0;
    // This digit is U+FF11, which QChar::isDigit() accepts; only ASCII digits may count.
    QTest::newRow("full-width digit") << u"COM１"_s << 0;
    // 12345678901 is more than an int holds, and must give 0 rather than a wrapped number.
    QTest::newRow("too long") << u"COM12345678901"_s << 0;
    QTest::newRow("other device") << u"LPT1"_s << 0;
    QTest::newRow("device path") << u"/dev/ttyS0"_s << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TestSerialPortName::comNumber()
{
    QFETCH(QString, name);
    QFETCH(int, number);

    QCOMPARE(SerialPortName::ComNumber(name), number);
}

void TestSerialPortName::portsFolder()
{
    QCOMPARE(SerialPortName::PortsFolder(u"/opt/kkt"_s), u"/opt/kkt/ports"_s);
}

void TestSerialPortName::portsFoldersOfAnInstalledProgram_data()
{
    QTest::addColumn<QString>("programDir"); // "@" stands for the test's program folder
    QTest::addColumn<QStringList>("folders"); // "~" stands for the user's configuration

    // A writable program folder is the only one in the list, with no second place behind it.
    QTest::newRow("writable program folder") << u"@"_s << QStringList{u"@/ports"_s};
#ifndef Q_OS_WIN
    // Never under /usr, even for root, who may write there.
    QTest::newRow("installed under /usr")
        << u"/usr/bin"_s << QStringList{u"~/kktprog/ports"_s, u"/etc/kktprog/ports"_s};
#else
    // Never under Program Files, whose attributes say it may be written.
    QTest::newRow("installed under Program Files")
        << u"$/kktprog"_s << QStringList{u"~/kktprog/ports"_s, u"/etc/kktprog/ports"_s};
#endif
}

void TestSerialPortName::portsFoldersOfAnInstalledProgram()
{
    QFETCH(QString, programDir);
    QFETCH(QStringList, folders);

    programDir.replace(u'@', m_programDir.path());
    // ProgramFiles comes with backslashes, while the paths compared below use slashes.
    programDir.replace(u'$', QDir::fromNativeSeparators(qEnvironmentVariable("ProgramFiles")));
    folders.replaceInStrings(u"@"_s, m_programDir.path());
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%, as the system gives it.
    const QString userConfig =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#else
    const QString userConfig = m_userConfig.path();
#endif
    folders.replaceInStrings(u"~"_s, userConfig);
    QCOMPARE(SerialPortName::PortsFolders(programDir), folders);
    QCOMPARE(SerialPortName::PortsFolder(programDir), folders.constFirst());
    // Settings and links have to share a parent folder: with ports in ~/kktprog/ports,
    // ProgSett.ini belongs in ~/kktprog.
    QCOMPARE(QFileInfo(SettingsFile::Path(programDir, u"ProgSett.ini"_s)).absolutePath(),
             QFileInfo(folders.constFirst()).absolutePath());
}

void TestSerialPortName::devicePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device"); // "@" stands for the program folder

    QTest::newRow("device path as it is") << u"/dev/ttyUSB0"_s << u"/dev/ttyUSB0"_s;
    // A link COM3 exists, but an absolute path is taken as it stands, whatever its last part is.
    QTest::newRow("any absolute path") << u"/tmp/x/COM3"_s << u"/tmp/x/COM3"_s;
    QTest::newRow("not a COM name") << u"ttyUSB0"_s << u"ttyUSB0"_s;
#ifdef Q_OS_WIN
    // The literal spells \\.\COM1, the device form that Windows requires from COM10 on.
    QTest::newRow("COM1") << u"COM1"_s << u"\\\\.\\COM1"_s;
    QTest::newRow("COM12, lower case") << u"com12"_s << u"\\\\.\\COM12"_s;
#else
    QTest::newRow("linked") << u"COM3"_s << u"@/ports/COM3"_s;
    // The links have capital letters, so on a case-sensitive file system com3 must become COM3
    // first.
    QTest::newRow("linked, lower case") << u"com3"_s << u"@/ports/COM3"_s;
    QTest::newRow("linked, two digits") << u"COM12"_s << u"@/ports/COM12"_s;
    // The dangling link is still the answer; falling back to ttyS3 would open another device.
    QTest::newRow("link to a missing device") << u"COM4"_s << u"@/ports/COM4"_s;
    // Without a link COMn means /dev/ttyS(n-1), so COM1 is ttyS0 and COM10 is ttyS9.
    QTest::newRow("no link: UART") << u"COM1"_s << u"/dev/ttyS0"_s;
    QTest::newRow("no link: UART 10") << u"COM10"_s << u"/dev/ttyS9"_s;
    QTest::newRow("no link, no prefix match") << u"COM31"_s << u"/dev/ttyS30"_s;
    // The program folder's links alone while the program may write there.
    QTest::newRow("the user's link is not looked at") << u"COM7"_s << u"/dev/ttyS6"_s;
#endif
}

void TestSerialPortName::devicePath()
{
    QFETCH(QString, name);
    QFETCH(QString, device);

    device.replace(u'@', m_programDir.path());
    QCOMPARE(SerialPortName::DevicePath(name, m_programDir.path()), device);
#ifndef Q_OS_WIN
    // Installed: the user's links stand in for the program folder's, the
    // rest maps as before.
    if (device.startsWith(m_programDir.path()))
        return;
    // Rows that found a link in the program folder have returned by now. The others give the same
    // device for /usr/bin, except COM7, which was ttyS6 and now meets the user's link.
    const bool userLinked = name == u"COM7"_s;
    QCOMPARE(SerialPortName::DevicePath(name, u"/usr/bin"_s),
             userLinked ? m_userConfig.filePath(u"kktprog/ports/COM7"_s) : device);
#endif
}

QTEST_APPLESS_MAIN(TestSerialPortName)
#include "tst_serialportname.moc"
