// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSizeLimit.h"
#include "ScriptedTransport.h"
#include "common/TmyIniFile.h"
#include "common/Windows1251.h"
#include "link/ExchangeLog.h"
#include "link/KktLink.h"
#include "link/KktTextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives a KktLink over a scripted transport with an ExchangeLog attached and checks what the log
// file then holds. The helper here builds register answers with a chosen status and a matching
// checksum; the tests queue them, run commands and split the logged lines at their tabs. Since the
// bytes sent and queued are at hand, a line can be compared in full and a secret searched for in
// many spellings. Further tests limit the file size, force rotation and look at file permissions,
// where an ini document is held to the same rule as the log.
QByteArray answer(qint32 length, quint8 status,
                  const std::function<void(TKktFrame&)>& fill = nullptr)
{
    TKktFrame frame;
    frame.Count = length;
    frame.Data[0] = 0x06;
    frame.Data[3] = status;
    // Runs before the end byte and the checksum are set, so the checksum is made over the filled
    // frame and a damaged one has to be produced on purpose.
    if (fill)
        fill(frame);
    // The last three bytes are 0x19 and the checksum. With length 36 this is index 33, right
    // behind a 24-byte text field that begins at 9.
    frame.Data[length - 3] = 0x19;
    SetFrameChecksum(frame);
    return QByteArray(reinterpret_cast<const char*>(frame.Data.data()), length);
}

// The scripted transport opens no real port, so the name only has to be recognisable: it comes
// back as the second field of the log line.
KktConnection connection()
{
    KktConnection c;
    c.PortName = u"COM7"_s;
    c.Speed = 115200;
    c.TimeOut = 500;
    return c;
}

// A file that cannot be opened gives the same empty array as an empty one; the result does not
// tell the two apart.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ending of the last line leaves an empty part after the split, which is dropped, so an empty
// file gives no lines. A torn line without its ending would stay in the list and raise the count.
QStringList logLines(const QString& path)
{
    const QString text = Windows1251::decode(fileBytes(path));
    QStringList lines = text.split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The form frames have in the log: the bytes 0x06 and 0x1f become "06 1F".
QString spacedHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Every form in which a secret's bytes could show in a log: as typed, as the
// code page has it, upper-cased and in the register's character set, each as
// raw bytes and as hex with and without blanks in either case.
QByteArrayList secretForms(const QString& secret)
{
    const QByteArray cp1251 = Windows1251::encode(secret);
    const QByteArray upper = Windows1251::toUpper(cp1251);
    const QByteArrayList raw{secret.toUtf8(), cp1251, upper, KktTextCodec::TextToKkt(upper),
                             KktTextCodec::TextToKkt(cp1251)};
    QByteArrayList forms;
    for (const QByteArray& bytes : raw) {
        forms << bytes << bytes.toHex() << bytes.toHex().toUpper() << bytes.toHex(' ')
              << bytes.toHex(' ').toUpper();
    }
    return forms;
}

// Owner, group and others; the "user" flags repeat the owner's for whoever runs the test.
constexpr QFileDevice::Permissions kNotUser{0x7077};

} // namespace

// The tests share no members: each builds its own directory, log, transport and link, so a failed
// case leaves nothing behind for the next.
class TestExchangeLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneLinePerCommand_data();
    void oneLinePerCommand();
    void secretTextNeverInClear_data();
    void secretTextNeverInClear();
    void registerSecretFieldsMaskedByAddress_data();
    void registerSecretFieldsMaskedByAddress();
    void fullDiskLeavesNoTornLine();
    void rotatesKeepingTwoOldFiles();
    void newFilesAreOwnerOnlyExistingKeepTheirs_data();
    void newFilesAreOwnerOnlyExistingKeepTheirs();
};

void TestExchangeLog::oneLinePerCommand_data()
{
    QTest::addColumn<bool>("portOpens");
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<quint8>("result");
    QTest::addColumn<QString>("resultText");

    QTest::newRow("done") << true << QByteArrayList{answer(31, 0)} << quint8(0) << u"0 выполнено"_s;
    // Statuses 21 and 22 are repeated like the 20 below: three frames go out, and the log counts
    // the 2 repeats, not the tries.
    QTest::newRow("busy twice, then done")
        << true << QByteArrayList{answer(31, 21), answer(31, 22), answer(31, 0)} << quint8(0)
        << u"0 выполнено, повтор 2"_s;
    // Ten busy answers use up the tries, one first attempt and 9 repeats, and then status 20
    // itself is the result.
    QTest::newRow("busy ten times")
        << true << QByteArrayList(10, answer(31, 20)) << quint8(20) << u"20 занята, повтор 9"_s;
    // Results 1, 2 and 3 arise in the link itself: no port, no answer, bad checksum. 7 and 20 are
    // statuses passed on from the register.
    QTest::newRow("silence") << true << QByteArrayList{} << quint8(2) << u"2 ККТ не отвечает"_s;
    QTest::newRow("damaged answer") << true << QByteArrayList{answer(31, 0).chopped(1) + '\x01'}
                                    << quint8(3) << u"3 контрольная сумма"_s;
    QTest::newRow("register error")
        << true << QByteArrayList{answer(31, 7)} << quint8(7) << u"7 ошибка ККТ"_s;
    QTest::newRow("port does not open")
        << false << QByteArrayList{} << quint8(1) << u"1 порт не открыт"_s;
}

void TestExchangeLog::oneLinePerCommand()
{
    QFETCH(bool, portOpens);
    QFETCH(QByteArrayList, answers);
    QFETCH(quint8, result);
    QFETCH(QString, resultText);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"exchange.log"_s);
    ExchangeLog log(path);
    ScriptedTransport transport;
    transport.openSucceeds = portOpens;
    for (const QByteArray& bytes : answers)
        transport.answers.enqueue(bytes);
    KktLink link(transport);
    link.SetLog(&log);

    TKktLinkAnswer fields;
    QCOMPARE(link.CheckKktLink(connection(), fields), result);

    const QStringList lines = logLines(path);
    // One line whatever the number of tries. After two busy answers three frames were sent, and
    // the line holds the last one sent and the last one received.
    QCOMPARE(lines.size(), 1);
    const QStringList parts = lines.constFirst().split(u'\t');
    QCOMPARE(parts.size(), 6);
    QVERIFY2(QDateTime::fromString(parts[0], u"yyyy-MM-dd hh:mm:ss.zzz"_s).isValid(),
             qPrintable(parts[0]));
    QCOMPARE(parts[1], u"COM7"_s);
    QCOMPARE(parts[2], u"u"_s);
    // A port that does not open leaves nothing written, and the field is then just the "> " mark.
    const QByteArray sent = transport.written.isEmpty() ? QByteArray() : transport.written.last();
    QCOMPARE(parts[3], u"> "_s + spacedHex(sent));
    const QByteArray received = answers.isEmpty() ? QByteArray() : answers.last();
    QCOMPARE(parts[4], u"< "_s + spacedHex(received));
    QCOMPARE(parts[5], resultText);
    QCOMPARE(log.ErrorString(), QString());
}

void TestExchangeLog::secretTextNeverInClear_data()
{
    QTest::addColumn<KktMode>("mode");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("convert");

    QTest::newRow("PIN written") << KktMode::Write << u"4821"_s << true;
    // The Cyrillic letters take two bytes each in UTF-8 and one in the code page, so the spellings
    // searched for really differ here.
    QTest::newRow("password written as typed") << KktMode::Write << u"Пароль-9x"_s << false;
    QTest::newRow("login read back") << KktMode::Read << u"operator7"_s << false;
}

void TestExchangeLog::secretTextNeverInClear()
{
    QFETCH(KktMode, mode);
    QFETCH(QString, secret);
    QFETCH(bool, convert);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"exchange.log"_s);
    ExchangeLog log(path);
    ScriptedTransport transport;
    // The bytes as they stand in a frame: with convert set, capitals in the register's character
    // set, otherwise the code page bytes as typed.
    const QByteArray stored =
        convert ? KktTextCodec::TextToKkt(Windows1251::toUpper(Windows1251::encode(secret)))
                : Windows1251::encode(secret);
    // This answer carries the secret for a write too, so the received side is put to the test in
    // both modes. The attribute stands at index 8 and the text from 9 on.
    const QByteArray secretAnswer = answer(36, 0, [&](TKktFrame& f) {
        f.Data[8] = '0';
        std::copy(stored.begin(), stored.end(), f.Data.begin() + 9);
    });
    transport.answers.enqueue(secretAnswer);
    transport.answers.enqueue(answer(36, 0, [](TKktFrame& f) { f.Data[9] = 'A'; }));
    KktLink link(transport);
    link.SetLog(&log);

    quint8 attribute = '0';
    QString text = mode == KktMode::Write ? secret : QString();
    {
        // Text counts as secret as long as this object lives, so the inner block has to close
        // before the next command is given.
        const KktLink::SecretScope secretScope(link);
        QCOMPARE(link.ExchangeParam(connection(), mode, 5, 7, 0, attribute, text, convert),
                 quint8(0));
    }
    // The same command outside the scope is logged in clear.
    QString open = u"apn"_s;
    QCOMPARE(link.ExchangeParam(connection(), KktMode::Write, 5, 5, 0, attribute, open, false),
             quint8(0));
    // Shows that the secret really was on the line, so that its absence from the log means
    // masking. A read's request carries none, and an empty array is found in any other.
    QVERIFY(transport.written.first().contains(mode == KktMode::Write ? stored : QByteArray()));
    QVERIFY(secretAnswer.contains(stored));

    const QByteArray bytes = fileBytes(path);
    for (const QByteArray& form : secretForms(secret))
        QVERIFY2(!bytes.contains(form), form.constData());
    const QStringList lines = logLines(path);
    QCOMPARE(lines.size(), 2);
    const QStringList secretLine = lines[0].split(u'\t');
    // The text field and the checksum, in both frames, as '*' of the same count.
    const QString hidden = QStringList(24, u"**"_s).join(u' ');
    QVERIFY2(secretLine[3].contains(hidden), qPrintable(secretLine[3]));
    QVERIFY2(secretLine[3].endsWith(u"19 ** **"_s), qPrintable(secretLine[3]));
    QVERIFY2(secretLine[4].contains(hidden), qPrintable(secretLine[4]));
    QVERIFY2(secretLine[4].endsWith(u"19 ** **"_s), qPrintable(secretLine[4]));
    // Two digits and a blank per byte, less the blank after the last, plus the two characters of
    // the direction mark: 40 bytes give 121 characters and 36 give 109.
    QCOMPARE(secretLine[3].size(), 40 * 3 - 1 + 2);
    QCOMPARE(secretLine[4].size(), 36 * 3 - 1 + 2);
    // Everything else of the frame stays readable.
    QVERIFY2(secretLine[3].startsWith(u"> 17 02 00 00 00 00 70 28 0%1 05 07 00 30 "_s.arg(
                 mode == KktMode::Write ? u"0"_s : u"1"_s)),
             qPrintable(secretLine[3]));
    const QStringList openLine = lines[1].split(u'\t');
    QCOMPARE(openLine[3], u"> "_s + spacedHex(transport.written.last()));
    QVERIFY(!openLine[3].contains(u'*'));
}

void TestExchangeLog::registerSecretFieldsMaskedByAddress_data()
{
    QTest::addColumn<KktMode>("mode");
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("secret");

    QTest::newRow("operator's password read") << KktMode::Read << 0 << 3 << 3 << true;
    QTest::newRow("operator's password written") << KktMode::Write << 0 << 6 << 3 << true;
    QTest::newRow("GSM PIN read") << KktMode::Read << 5 << 4 << 0 << true;
    QTest::newRow("GSM login, second piece") << KktMode::Read << 5 << 6 << 1 << true;
    QTest::newRow("GSM password written") << KktMode::Write << 5 << 7 << 0 << true;
    // Neighbours of the secret addresses: table 0, row 3 with other fields, the row between PIN
    // and login in table 5, and field 3 in another table. A rule that masks too widely fails on
    // one of them.
    QTest::newRow("operator's surname") << KktMode::Read << 0 << 3 << 1 << false;
    QTest::newRow("operator's taxpayer number") << KktMode::Read << 0 << 3 << 4 << false;
    QTest::newRow("GSM APN") << KktMode::Read << 5 << 5 << 0 << false;
    QTest::newRow("cliche line 4") << KktMode::Read << 4 << 1 << 3 << false;
}

// No caller marks these: the link knows the register's secret fields by their
// address, in both directions.
void TestExchangeLog::registerSecretFieldsMaskedByAddress()
{
    QFETCH(KktMode, mode);
    QFETCH(int, table);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(bool, secret);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"exchange.log"_s);
    ExchangeLog log(path);
    ScriptedTransport transport;
    const QByteArray stored("S3CRET77");
    transport.answers.enqueue(answer(36, 0, [&](TKktFrame& f) {
        f.Data[8] = '0';
        std::copy(stored.begin(), stored.end(), f.Data.begin() + 9);
    }));
    KktLink link(transport);
    link.SetLog(&log);

    quint8 attribute = '0';
    QString text = mode == KktMode::Write ? QString::fromLatin1(stored) : QString();
    QCOMPARE(link.ExchangeParam(connection(), mode, quint8(table), quint8(row), quint8(field),
                                attribute, text, false),
             quint8(0));

    const QByteArray bytes = fileBytes(path);
    // value(0) gives an empty string when nothing was logged, so the size check fails instead of
    // an index running out of range.
    const QStringList line = logLines(path).value(0).split(u'\t');
    QCOMPARE(line.size(), 6);
    const QString hidden = QStringList(24, u"**"_s).join(u' ');
    if (secret) {
        for (const QByteArray& form : secretForms(QString::fromLatin1(stored)))
            QVERIFY2(!bytes.contains(form), form.constData());
        QVERIFY2(line[3].contains(hidden), qPrintable(line[3]));
        // Both frames are masked whichever way the text went: a read's request is given no text,
        // and its field still shows 24 hidden bytes.
        QVERIFY2(line[4].contains(hidden), qPrintable(line[4]));
    } else {
        QVERIFY2(!line[3].contains(u'*') && !line[4].contains(u'*'), qPrintable(line.join(u'|')));
        QVERIFY2(line[4].contains(spacedHex(stored)), qPrintable(line[4]));
    }
}

// A line that does not fit is not written at all, the reason is told in words,
// and once there is room again the log goes on with whole lines.
void TestExchangeLog::fullDiskLeavesNoTornLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"exchange.log"_s);
    ExchangeLog log(path);
    ScriptedTransport transport;
    KktLink link(transport);
    link.SetLog(&log);
    // Queues exactly one good answer per command, since one left over would be taken by the next.
    // The port name marks the line.
    const auto check = [&](const QString& port) {
        transport.answers.enqueue(answer(31, 0));
        KktConnection numbered = connection();
        numbered.PortName = port;
        TKktLinkAnswer fields;
        return link.CheckKktLink(numbered, fields);
    };
    QCOMPARE(check(u"COM1"_s), quint8(0));
    const QByteArray firstLine = fileBytes(path);
    QVERIFY(firstLine.endsWith("\r\n"));
    {
        // Room for half a line more.
        const FileSizeLimit full(rlim_t(firstLine.size() + firstLine.size() / 2));
        QVERIFY(full.isActive());
        // The command still succeeds: a log that cannot be written does not change its result.
        QCOMPARE(check(u"COM2"_s), quint8(0));
    }
    QCOMPARE(fileBytes(path), firstLine);
    QCOMPARE(log.ErrorString(), qt_error_string(EFBIG));

    QCOMPARE(check(u"COM3"_s), quint8(0));
    // The next line written in full clears the error. The one for COM2 stays missing and is not
    // added later.
    QCOMPARE(log.ErrorString(), QString());
    const QStringList lines = logLines(path);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].split(u'\t').value(1), u"COM1"_s);
    QCOMPARE(lines[1].split(u'\t').value(1), u"COM3"_s);
    QCOMPARE(lines[1].split(u'\t').size(), 6);
}

void TestExchangeLog::rotatesKeepingTwoOldFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"exchange.log"_s);
    constexpr qint64 limit = 2000;
    ExchangeLog log(path, limit);
    ScriptedTransport transport;
    KktLink link(transport);
    link.SetLog(&log);
    // Each command is named by its port, so the order survives in the files.
    constexpr int commands = 60;
    // Even without the hex of the frame sent, a line takes at least 142 bytes, so 60 of them come
    // to more than 8500, while three files of 2000 hold 6000. The oldest lines therefore have to
    // go.
    for (int i = 0; i < commands; ++i) {
        transport.answers.enqueue(answer(31, 0));
        KktConnection numbered = connection();
        numbered.PortName = u"COM%1"_s.arg(i + 1);
        TKktLinkAnswer fields;
        QCOMPARE(link.CheckKktLink(numbered, fields), quint8(0));
    }

    QVERIFY(!QFileInfo::exists(path + u".3"_s));
    QStringList kept;
    // Oldest file first, so that the joined lines run in the order of the commands.
    for (const QString& name : {path + u".2"_s, path + u".1"_s, path}) {
        QVERIFY2(QFileInfo::exists(name), qPrintable(name));
        QVERIFY2(QFileInfo(name).size() <= limit, qPrintable(name));
        QVERIFY(QFileInfo(name).size() > 0);
        kept += logLines(name);
    }
    // The newest lines, in order, with none missing between the files.
    QVERIFY(kept.size() < commands);
    // The last line has to be COM60. With 24 lines kept, for example, the first would be 60 - 24 +
    // 0 + 1, COM37.
    for (int i = 0; i < kept.size(); ++i)
        QCOMPARE(kept[i].split(u'\t').value(1), u"COM%1"_s.arg(commands - kept.size() + i + 1));
}

void TestExchangeLog::newFilesAreOwnerOnlyExistingKeepTheirs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("exchange log") << u"log"_s;
    QTest::newRow("ini document made for secrets") << u"ini"_s;
}

void TestExchangeLog::newFilesAreOwnerOnlyExistingKeepTheirs()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // Writes through the class under test and tells whether that succeeded. The ini document is
    // asked for owner-only access; the log gets no such argument and has to see to it by itself.
    const auto write = [&](const QString& path) {
        if (kind == u"log") {
            ExchangeLog log(path);
            log.Record(KktExchangeRecord{});
            return log.ErrorString().isEmpty();
        }
        TmyIniFile document(path);
        document.WriteString(u"Section"_s, u"Key"_s, u"Value"_s);
        return document.UpdateFile(TmyIniFile::NewFile::OwnerOnly);
    };
    const QString fresh = dir.filePath(u"fresh"_s);
    QVERIFY(write(fresh));
    QCOMPARE(QFileInfo(fresh).permissions() & kNotUser,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!fileBytes(fresh).isEmpty());

    const QString shared = dir.filePath(u"shared"_s);
    {
        QFile existing(shared);
        QVERIFY(existing.open(QIODevice::WriteOnly));
    }
    // Set outright, and so independent of the umask. Group and others may read (0644), unlike the
    // 0600 of a new file, so a writer that put its own permissions here would be noticed.
    const QFileDevice::Permissions chosen = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(shared, chosen));
    QVERIFY(write(shared));
    QCOMPARE(QFileInfo(shared).permissions() & kNotUser, chosen);
    // The file was created empty, so content proves that the write reached it; unchanged
    // permissions alone would also fit a write that never happened.
    QVERIFY(!fileBytes(shared).isEmpty());
}

QTEST_GUILESS_MAIN(TestExchangeLog)
#include "tst_exchangelog.moc"
