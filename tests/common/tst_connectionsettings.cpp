// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileContents.h"
#include "common/ConnectionSettings.h"
#include "common/TransferSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Checks that the connection settings and the two transfer switches survive the way into one INI
// file and back. init() gives each test row a new temporary folder and the path m_file in it, so
// that no row sees the file of another. Loads start from untouched() and end in compareSettings(),
// which shows a field the load left alone as well as one it got wrong. Several tests compare the
// bytes of the whole file, since line ends, key order and foreign sections count too. The
// declaration below lets TStructSetting be a column of the data tables.
Q_DECLARE_METATYPE(TStructSetting)

namespace {

// Speed, time-out and NumKKT share one type, so the compiler does not notice two of them swapped
// in a call; mind the order.
TStructSetting makeSettings(const QString& name, qint32 speed, qint32 timeOut, qint32 numKkt)
{
    TStructSetting settings;
    settings.Port.Name = name;
    settings.Port.Speed = speed;
    settings.Port.TimeOut = timeOut;
    settings.NumKKT = numKkt;
    return settings;
}

// Values no file gives, to see which fields a load touched.
TStructSetting untouched()
{
    // 1, 2 and 3 differ from the defaults 19200, 3500 and 0 and from each other, so swapped fields
    // show as well.
    return makeSettings(u"untouched"_s, 1, 2, 3);
}

// A failed QCOMPARE leaves only this helper: the test counts as failed, but the caller goes on
// with its next line.
void compareSettings(const TStructSetting& actual, const TStructSetting& expected)
{
    QCOMPARE(actual.Port.Name, expected.Port.Name);
    QCOMPARE(actual.Port.Speed, expected.Port.Speed);
    QCOMPARE(actual.Port.TimeOut, expected.Port.TimeOut);
    QCOMPARE(actual.NumKKT, expected.NumKKT);
}

} // namespace

// Qt Test runs the slots in the order of their declaration, init() before each row; a slot ending
// in _data fills the table for the slot it is named after.
class TestConnectionSettings final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void pathBesideTheProgram();
    void missingFileCreatedWithDefaults();
    void roundTrip_data();
    void roundTrip();
    void savedBytes();
    void otherSectionsAndKeysKept();
    void handWrittenFile_data();
    void handWrittenFile();
    void folderAtThePath();
    void folderMissing();
    void unchangedSettingsNotRewritten();
    void transferSettings_data();
    void transferSettings();
    void settingsAmongManyForeignSections();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path inside m_dir; the file itself does not exist until a test writes, saves or loads.
    QString m_file;
};

void TestConnectionSettings::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder and what
    // the last row left there.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = ProgSettPath(m_dir->path());
}

void TestConnectionSettings::pathBesideTheProgram()
{
    // With or without a slash at the end of the folder, exactly one stands before the file name.
    QCOMPARE(ProgSettPath(u"/opt/kkt"_s), u"/opt/kkt/ProgSett.ini"_s);
    QCOMPARE(ProgSettPath(u"/opt/kkt/"_s), u"/opt/kkt/ProgSett.ini"_s);
}

void TestConnectionSettings::missingFileCreatedWithDefaults()
{
    TStructSetting settings = untouched();
    // A missing file is no failure: the load succeeds, sets each field to its default and leaves
    // an empty file behind.
    QVERIFY(LoadSettings(m_file, settings));
    compareSettings(settings, makeSettings(QString(), 19200, 3500, 0));
    QVERIFY(QFileInfo(m_file).isFile());
    QCOMPARE(ReadBytes(m_file), QByteArray());
}

void TestConnectionSettings::roundTrip_data()
{
    QTest::addColumn<TStructSetting>("settings");

    QTest::newRow("usual") << makeSettings(u"COM3"_s, 115200, 1000, 42);
    QTest::newRow("defaults") << makeSettings(QString(), 19200, 3500, 0);
    QTest::newRow("device path") << makeSettings(u"/dev/ttyUSB0"_s, 9600, 500, 1);
    // A plain INI value would lose its outer blanks; between the two 0x7F markers the name comes
    // back with both.
    QTest::newRow("blanks kept by the markers") << makeSettings(u" COM 7 "_s, 1200, 1, 7);
    // Both ends of qint32. The smallest is written as a difference because 2147483648 does not fit
    // into an int literal.
    QTest::newRow("limits") << makeSettings(u"COM99"_s, 2147483647, -2147483647 - 1, -1);
}

void TestConnectionSettings::roundTrip()
{
    QFETCH(TStructSetting, settings);

    QVERIFY(SaveSettings(m_file, settings));
    TStructSetting loaded = untouched();
    QVERIFY(LoadSettings(m_file, loaded));
    compareSettings(loaded, settings);
}

void TestConnectionSettings::savedBytes()
{
    QVERIFY(SaveSettings(m_file, makeSettings(u"COM3"_s, 19200, 3500, 7)));
    const QByteArray bytes = ReadBytes(m_file);
    // The literal is split after \x7F because a hex escape swallows the hex digits that follow it,
    // and the C of COM3 is one.
    QCOMPARE(bytes, "[COM_PORT]\r\n"
                    "Name=\x7F"
                    "COM3\x7F\r\n"
                    "Speed=19200\r\n"
                    "TimeOut=3500\r\n"
                    "\r\n"
                    "[COMMON]\r\n"
                    "NumKKT=7\r\n"
                    "\r\n"_ba);
    // The name once more, byte by byte (43 4F 4D 33 is COM3), independent of how the literal above
    // is split.
    QVERIFY(bytes.contains("=\x7F\x43\x4F\x4D\x33\x7F\r\n"_ba));
}

void TestConnectionSettings::otherSectionsAndKeysKept()
{
    QVERIFY(WriteBytes(m_file, "[Scanner]\r\nModel=X9300\r\n\r\n"
                               "[COM_PORT]\r\nSpeed=9600\r\nComment=keep\r\n\r\n"
                               "[common]\r\nnumkkt=1\r\nLast=z\r\n"_ba));
    QVERIFY(SaveSettings(m_file, makeSettings(u"COM2"_s, 38400, 3000, 5)));
    // Speed gets its new value where it stood, while Name and TimeOut, not there before, follow
    // the last key. [common] and numkkt are matched without case and keep their spelling.
    QCOMPARE(ReadBytes(m_file), "[Scanner]\r\nModel=X9300\r\n\r\n"
                                "[COM_PORT]\r\nSpeed=38400\r\nComment=keep\r\n"
                                "Name=\x7F"
                                "COM2\x7F\r\nTimeOut=3000\r\n\r\n"
                                "[common]\r\nnumkkt=5\r\nLast=z\r\n\r\n"_ba);
}

void TestConnectionSettings::handWrittenFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TStructSetting>("expected");

    QTest::newRow("empty file") << QByteArray() << makeSettings(QString(), 19200, 3500, 0);
    QTest::newRow("name without markers")
        << "[COM_PORT]\r\nName=COM5\r\n"_ba << makeSettings(u"COM5"_s, 19200, 3500, 0);
    // Two DEL are a pair of markers with nothing between them; the single DEL of the next row is
    // no pair and stays as the name.
    QTest::newRow("name of two DEL")
        << "[COM_PORT]\r\nName=\x7F\x7F\r\n"_ba << makeSettings(QString(), 19200, 3500, 0);
    QTest::newRow("name of one DEL")
        << "[COM_PORT]\r\nName=\x7F\r\n"_ba << makeSettings(u"\u007F"_s, 19200, 3500, 0);
    QTest::newRow("other case, blanks, LF")
        << "[com_port]\nspeed = 14400\ntimeout= 200\n[Common]\nNUMKKT =12\n"_ba
        << makeSettings(QString(), 14400, 200, 12);
    // Text that is no whole integer gives the default: 1.5 is not cut down to 1 but read as 0.
    QTest::newRow("numbers that do not convert") << "[COM_PORT]\r\nName=\x7F"
                                                    "COM1\x7F\r\nSpeed=fast\r\nTimeOut=\r\n"
                                                    "[COMMON]\r\nNumKKT=1.5\r\n"_ba
                                                 << makeSettings(u"COM1"_s, 19200, 3500, 0);
    // A key counts only in its own section, so neither 9600 nor 9 is taken.
    QTest::newRow("keys in the wrong section")
        << "[COMMON]\r\nSpeed=9600\r\n[COM_PORT]\r\nNumKKT=9\r\n"_ba
        << makeSettings(QString(), 19200, 3500, 0);
}

void TestConnectionSettings::handWrittenFile()
{
    QFETCH(QByteArray, text);
    QFETCH(TStructSetting, expected);

    QVERIFY(WriteBytes(m_file, text));
    TStructSetting settings = untouched();
    QVERIFY(LoadSettings(m_file, settings));
    compareSettings(settings, expected);
    // Loading must leave an existing file alone, even if its layout (LF ends, blanks round the =)
    // differs from what a save would write.
    QCOMPARE(ReadBytes(m_file), text);
}

void TestConnectionSettings::folderAtThePath()
{
    // A folder of that name cannot be opened as a file by anybody, root included, so the failure
    // does not depend on permissions.
    QVERIFY(QDir().mkdir(m_file));
    TStructSetting settings = untouched();
    QVERIFY(!LoadSettings(m_file, settings));
    // A failed load keeps the caller's values instead of filling in defaults.
    compareSettings(settings, untouched());

    QVERIFY(!SaveSettings(m_file, makeSettings(u"COM1"_s, 9600, 100, 1)));
    QVERIFY(QFileInfo(m_file).isDir());
}

void TestConnectionSettings::folderMissing()
{
    // As where the program folder may not be written: the file cannot be made.
    const QString fileName = ProgSettPath(m_dir->filePath(u"gone"_s));
    TStructSetting settings = untouched();
    QVERIFY(!LoadSettings(fileName, settings));
    compareSettings(settings, untouched());
    QVERIFY(!SaveSettings(fileName, settings));
    QVERIFY(!QFileInfo::exists(fileName));
}

// Closing with the settings as they were writes nothing (no flush to wait for);
// a change replaces the file as before.
void TestConnectionSettings::unchangedSettingsNotRewritten()
{
    // A file put in place of the old one has another inode, a file left alone keeps its own. 0
    // stands for a failed stat(), hence the check of the first result.
    const auto inode = [this] {
        struct stat status{};
        return ::stat(QFile::encodeName(m_file).constData(), &status) == 0 ? status.st_ino : 0;
    };
    const TStructSetting settings = makeSettings(u"COM3"_s, 19200, 3500, 7);
    QVERIFY(SaveSettings(m_file, settings));
    const QByteArray bytes = ReadBytes(m_file);
    const auto first = inode();
    QVERIFY(first != 0);
    QVERIFY(SaveSettings(m_file, settings));
    QCOMPARE(inode(), first);
    QCOMPARE(ReadBytes(m_file), bytes);

    QVERIFY(SaveSettings(m_file, makeSettings(u"COM4"_s, 19200, 3500, 7)));
    QVERIFY(inode() != first);
    QVERIFY(ReadBytes(m_file).contains("Name=\x7F" "COM4\x7F\r\n"));
}

void TestConnectionSettings::transferSettings_data()
{
    QTest::addColumn<bool>("verify");
    QTest::addColumn<bool>("log");
    QTest::addColumn<QByteArray>("section");

    // Both keys are written even when off, as 0 and 1, in this order.
    QTest::newRow("both off") << false << false
                              << "[TRANSFER]\r\nVerifyAfterWrite=0\r\nExchangeLog=0\r\n\r\n"_ba;
    QTest::newRow("verify on") << true << false
                               << "[TRANSFER]\r\nVerifyAfterWrite=1\r\nExchangeLog=0\r\n\r\n"_ba;
    QTest::newRow("log on") << false << true
                            << "[TRANSFER]\r\nVerifyAfterWrite=0\r\nExchangeLog=1\r\n\r\n"_ba;
}

void TestConnectionSettings::transferSettings()
{
    QFETCH(bool, verify);
    QFETCH(bool, log);
    QFETCH(QByteArray, section);

    // Off by default: a missing file and one without the section.
    QVERIFY(!LoadTransferSettings(m_file).VerifyAfterWrite);
    QVERIFY(!LoadTransferSettings(m_file).ExchangeLog);
    QVERIFY(SaveSettings(m_file, makeSettings(u"COM3"_s, 19200, 3500, 7)));
    // What the connection settings alone look like; the transfer section must be added behind
    // these bytes and change none of them.
    const QByteArray connection = ReadBytes(m_file);
    QVERIFY(!LoadTransferSettings(m_file).VerifyAfterWrite);
    QVERIFY(!LoadTransferSettings(m_file).ExchangeLog);

    // The braces fill VerifyAfterWrite first, then ExchangeLog; the rows with a single switch on
    // would reveal a swap.
    QVERIFY(SaveTransferSettings(m_file, {verify, log}));
    QCOMPARE(ReadBytes(m_file), connection + section);
    const TransferSettings loaded = LoadTransferSettings(m_file);
    QCOMPARE(loaded.VerifyAfterWrite, verify);
    QCOMPARE(loaded.ExchangeLog, log);
    // The connection settings neither lose nor take anything.
    TStructSetting settings = untouched();
    QVERIFY(LoadSettings(m_file, settings));
    compareSettings(settings, makeSettings(u"COM3"_s, 19200, 3500, 7));
}

// Other tools may fill the file with sections of their own, even with keys of
// the same names: only the program's own sections give the values, wherever they
// stand in the file and however often they are named.
void TestConnectionSettings::settingsAmongManyForeignSections()
{
    QByteArray text = "[COM_PORT]\r\nName=\x7F"
                      "COM7\x7F\r\n\r\n"_ba;
    // Each foreign section uses the program's own key names with its number as the value: [Tool
    // 12] has Name=COM12, Speed=12 and NumKKT=12, so a value taken from it is recognised.
    const auto addForeign = [&text](int from, int to) {
        for (int section = from; section < to; ++section) {
            const QByteArray number = QByteArray::number(section);
            text += "[Tool " + number + "]\r\nName=COM" + number + "\r\nSpeed=" + number +
                    "\r\nNumKKT=" + number + "\r\n\r\n";
        }
    };
    addForeign(0, 15000);
    text += "[com_port]\r\nSpeed=57600\r\n[TRANSFER]\r\nExchangeLog=1\r\n";
    addForeign(15000, 30000);
    text += "[Common]\r\nNumKKT=42\r\n[COM_PORT]\r\nTimeOut=700\r\nSpeed=1200\r\n";
    // << binds tighter than >, so the size is compared with 1048576.
    QVERIFY(text.size() > 1 << 20);
    QVERIFY(WriteBytes(m_file, text));

    TStructSetting settings = untouched();
    QVERIFY(LoadSettings(m_file, settings));
    // The values are gathered from three [COM_PORT] sections: COM7 from the first, 57600 from the
    // second, 700 from the last. The last one's Speed=1200 comes too late, as the first value of a
    // key counts.
    compareSettings(settings, makeSettings(u"COM7"_s, 57600, 700, 42));
    const TransferSettings transfer = LoadTransferSettings(m_file);
    QVERIFY(transfer.ExchangeLog);
    QVERIFY(!transfer.VerifyAfterWrite);
    QCOMPARE(ReadBytes(m_file), text);
}

QTEST_APPLESS_MAIN(TestConnectionSettings)
#include "tst_connectionsettings.moc"
