// SPDX-License-Identifier: GPL-3.0-or-later
// kktsim as a technician and the other tests meet it: its state file, its
// link, its own statuses, damaged requests and its command line.

#include "link/KktFrame.h"
#include "link/KktLink.h"
#include "FileContents.h"
#include "KktSimProcess.h"
#include "link/SerialPortTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// One second, used both as the time-out of a register connection and for the waits on a serial
// port opened directly.
constexpr qint32 kTimeoutMs = 1000;
// kktsim's own statuses, as its --help lists them.
constexpr quint8 kItemOutOfRange = 10;
// KktLink hands such a status back as its result, while tests that talk to the port directly find
// it in byte 3 of the answer.
constexpr quint8 kBadMode = 11;
constexpr quint8 kBadRequest = 12;

// Builds the connection from the name the running emulator reports, so tests need not know which
// COM number it got.
KktConnection connectionTo(const KktSimProcess& sim)
{
    KktConnection connection;
    connection.PortName = sim.comName();
    connection.TimeOut = kTimeoutMs;
    return connection;
}

// A request frame: header, command, length, payload, end byte, checksum.
QByteArray requestFrame(char command, qsizetype length, const QByteArray& payload = {},
                        quint8 endByte = KktFrameByte::End)
{
    // The length counts the whole frame. With 11 there is no payload: command at 6, length at 7,
    // end byte at 8, checksum in the last two bytes. With 40 the end byte is at 37, which leaves
    // bytes 8 to 36 for up to 29 bytes of payload; a longer one would run into the end byte.
    TKktFrame frame;
    frame.Count = static_cast<qint32>(length);
    frame.Data[0] = KktFrameByte::Start1;
    frame.Data[1] = KktFrameByte::Start2;
    frame.Data[6] = static_cast<quint8>(command);
    frame.Data[7] = static_cast<quint8>(length);
    std::copy(payload.begin(), payload.end(), frame.Data.begin() + 8);
    frame.Data[length - 3] = endByte;
    // Has to come after all other bytes are set, since the checksum is worked out from them. A
    // wrong end byte thus still gets a matching checksum, and the emulator has only the end byte
    // to object to.
    SetFrameChecksum(frame);
    // The size is passed explicitly so that zero bytes inside the frame do not cut it short. The
    // array copies the bytes, so it outlives the local frame.
    return QByteArray(reinterpret_cast<const char*>(frame.Data.data()), frame.Count);
}

// Reads until count bytes have come or the time is up.
QByteArray readAnswer(QSerialPort& port, qsizetype count)
{
    // The wait starts anew with every portion that arrives. After silence the result is shorter
    // than count, and it can be longer if the last read brings extra bytes; callers therefore
    // compare the size exactly.
    QByteArray answer;
    while (answer.size() < count && port.waitForReadyRead(kTimeoutMs))
        answer += port.readAll();
    return answer;
}

// One text is enough here, because the two output channels are merged.
struct Run
{
    int exitCode = -1;
    QString output;
};

Run runKktsim(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(KKT_BIN_DIR) + u"/kktsim"_s, arguments);
    // Meant for runs that should end by themselves, such as refusals and --help. An emulator that
    // starts after all keeps running, is killed after 10 seconds and yields -1, which fails the
    // caller's status check.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

// Starts kktsim and waits for its READY line; false when another line comes.
bool startKktsim(QProcess& process, const QStringList& arguments, const QString& linkPath)
{
    process.start(QStringLiteral(KKT_BIN_DIR) + u"/kktsim"_s, arguments);
    QByteArray output;
    // Stops at the first line end, or when nothing more comes within 10 seconds or the process
    // ends. The emulator is left running in the caller's QProcess, and the caller has to end it.
    while (!output.contains('\n') && process.waitForReadyRead(10000))
        output += process.readAllStandardOutput();
    // Everything read so far is compared, not just searched, so any other text before READY also
    // counts as a failure.
    return QString::fromLocal8Bit(output).trimmed() == u"READY "_s + linkPath;
}

} // namespace

// Keeps no members: a test that needs a register starts its own kktsim, so faults switched on for
// one test cannot reach the next. Some tests speak through KktLink as the programs do; others
// write raw bytes to the port to send what KktLink would not.
class KktSimTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateOutlivesTheProcess();
    void damagedStateFileIsLeftAlone();
    void stateFileIsOwnerOnlyWhenNew_data();
    void stateFileIsOwnerOnlyWhenNew();
    void wrongPriceStoresOneKopeckMore();
    void wrongTextStoresAnotherFirstByte();
    void secondEmulatorOnTheSameNameRefuses();
    void killedEmulatorsNameIsTakenAgain();
    void goodsItemOutsideTheBase_data();
    void goodsItemOutsideTheBase();
    void busyComesBeforeEveryRealAnswer();
    void skipsNoiseAndDamagedRequests();
    void malformedRequestGetsItsStatus_data();
    void malformedRequestGetsItsStatus();
    void badCommandLineStartsNothing_data();
    void badCommandLineStartsNothing();
    void helpListsTheFaults();
};

// Writes a text parameter and a goods item to one emulator, stops it, and reads both back from a
// second one started with the same state file. The file is the only thing the two processes share.
void KktSimTest::stateOutlivesTheProcess()
{
    QTemporaryDir stateDir;
    const QString stateFile = stateDir.filePath(u"register.state"_s);
    const QStringList options{u"--state"_s, stateFile};

    {
        KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
        QVERIFY2(sim.start(options), qPrintable(sim.errorString()));
        SerialPortTransport transport(sim.programDir());
        KktLink link(transport);
        quint8 attribute = '1';
        QString text = u"Тест \x7F"_s;
        QCOMPARE(
            link.ExchangeParam(connectionTo(sim), KktMode::Write, 5, 6, 2, attribute, text, false),
            KktResult::Done);
        // Values at the edges: 6000 is the last item number, 281474976710655 is 2^48 - 1, and 255
        // is the largest department that fits a byte. The price of -1 tests how a negative number
        // is stored.
        TKktGoodsItem item{6000, '1', u"Сыр"_s, u"281474976710655"_s, u"-1"_s, 255};
        QCOMPARE(link.ExchangeGoodsItem(connectionTo(sim), KktMode::Write, item), KktResult::Done);
        // The first emulator must have ended before the second uses the state file, and a failed
        // stop would make the later reads meaningless.
        QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    }
    QVERIFY(QFile::exists(stateFile));

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(options), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    // Starts from values other than those written, so a read that changes nothing cannot pass.
    quint8 attribute = 0;
    QString text;
    QCOMPARE(link.ExchangeParam(connectionTo(sim), KktMode::Read, 5, 6, 2, attribute, text, false),
             KktResult::Done);
    QCOMPARE(attribute, quint8('1'));
    QCOMPARE(text, u"Тест \x7F"_s);
    TKktGoodsItem item;
    item.Number = 6000;
    QCOMPARE(link.ExchangeGoodsItem(connectionTo(sim), KktMode::Read, item), KktResult::Done);
    QCOMPARE(item.Font, quint8('1'));
    // The name comes back in capitals although it was written as "Сыр", so a comparison with the
    // text that was sent would fail.
    QCOMPARE(item.Name, u"СЫР"_s);
    QCOMPARE(item.Barcode, u"281474976710655"_s);
    // The -1 written earlier returns as 2^40 - 1, which is five bytes with all bits set, read as
    // an unsigned number.
    QCOMPARE(item.Price, u"1099511627775"_s);
    QCOMPARE(item.Department, quint8(255));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktSimTest::damagedStateFileIsLeftAlone()
{
    QTemporaryDir stateDir;
    const QString stateFile = stateDir.filePath(u"register.state"_s);
    const QByteArray damaged = "kktsim-state 1\nitem 7 48 zz\n";
    {
        QFile file(stateFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // The start has to fail. Going on with an empty register would risk replacing the user's file
    // on the next save, which is what the comparison at the end rules out.
    QVERIFY(!sim.start({u"--state"_s, stateFile}));
    QVERIFY2(sim.errorString().contains(u"line 2"_s), qPrintable(sim.errorString()));
    QFile file(stateFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

void KktSimTest::secondEmulatorOnTheSameNameRefuses()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    // The second emulator gets the folder and the number of the first. --com takes only the
    // number, so the three letters are cut off: COM7 becomes 7.
    const Run second = runKktsim(
        {u"--ports-dir"_s, sim.programDir() + u"/ports"_s, u"--com"_s, sim.comName().sliced(3)});
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.output.contains(u"already exists"_s), qPrintable(second.output));

    // The first one still answers on its link.
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    TKktLinkAnswer answer;
    // The refused start must not have removed or replaced the link, which only an exchange with
    // the first emulator can show.
    QCOMPARE(link.CheckKktLink(connectionTo(sim), answer), KktResult::Done);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// Follows one name through its whole life: left behind by a killed emulator, taken over by the
// next, defended against a third, and given up on a normal end. A link that did not come from an
// emulator is tested in between, under another name.
void KktSimTest::killedEmulatorsNameIsTakenAgain()
{
    QTemporaryDir programDir;
    const QString ports = programDir.filePath(u"ports"_s);
    const QString link = ports + u"/COM7"_s;
    const QString lock = link + u".lock"_s;
    const QStringList options{u"--ports-dir"_s, ports, u"--com"_s, u"7"_s};

    QProcess killed;
    QVERIFY(startKktsim(killed, options, link));
    killed.kill(); // SIGKILL: no chance to remove its link
    QVERIFY(killed.waitForFinished());
    // isSymLink looks at the link itself. QFileInfo::exists would follow it, and its target may
    // have gone with the killed process.
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo::exists(lock));

    QProcess next;
    QVERIFY2(startKktsim(next, options, link), next.readAllStandardError().constData());
    // The lock holds the process number of its owner, so 4321 would give "kktsim 4321" and a line
    // end. Matching the new process shows that the lock was really taken over and not just left
    // from the killed one.
    QCOMPARE(ReadBytes(lock), "kktsim " + QByteArray::number(next.processId()) + '\n');
    SerialPortTransport transport(programDir.path());
    KktLink kktLink(transport);
    // Filled in by hand, because these emulators run in a plain QProcess and connectionTo needs a
    // KktSimProcess.
    KktConnection connection;
    connection.PortName = u"COM7"_s;
    connection.TimeOut = kTimeoutMs;
    TKktLinkAnswer answer;
    QCOMPARE(kktLink.CheckKktLink(connection, answer), KktResult::Done);

    // A running emulator keeps its name.
    const Run third = runKktsim(options);
    QCOMPARE(third.exitCode, 1);
    QVERIFY2(third.output.contains(u"already exists"_s), qPrintable(third.output));
    // The same connection is tried again after the refusal, to show that the attempt did not
    // disturb the running emulator.
    QCOMPARE(kktLink.CheckKktLink(connection, answer), KktResult::Done);

    // A link no emulator made is never replaced.
    const QString foreign = ports + u"/COM8"_s;
    // This link has no lock file beside it, unlike one left by a killed emulator. The refusal must
    // leave both its target and the absence of a lock as they were.
    QVERIFY(QFile::link(u"/dev/null"_s, foreign));
    const Run onForeign = runKktsim({u"--ports-dir"_s, ports, u"--com"_s, u"8"_s});
    QCOMPARE(onForeign.exitCode, 1);
    QVERIFY2(onForeign.output.contains(u"already exists"_s), qPrintable(onForeign.output));
    QCOMPARE(QFile::symLinkTarget(foreign), u"/dev/null"_s);
    QVERIFY(!QFileInfo::exists(foreign + u".lock"_s));

    // Unlike kill, terminate sends SIGTERM, which a program can handle. The emulator must then end
    // with status 0 and remove both the link and the lock.
    next.terminate();
    QVERIFY(next.waitForFinished());
    QCOMPARE(next.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(lock));
}

void KktSimTest::goodsItemOutsideTheBase_data()
{
    QTest::addColumn<quint16>("number");
    // 0 and 6001 lie just outside the valid numbers 1 to 6000, and 65535 is the largest value the
    // field can hold.
    QTest::newRow("0") << quint16(0);
    QTest::newRow("6001") << quint16(6001);
    QTest::newRow("65535") << quint16(65535);
}

void KktSimTest::goodsItemOutsideTheBase()
{
    QFETCH(quint16, number);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);

    // All other fields are acceptable, so the refusal can only come from the number. The
    // emulator's status must come back from both writing and reading, which also shows that
    // KktLink sends such numbers on.
    TKktGoodsItem item{number, '0', u"A"_s, u"1"_s, u"1"_s, 0};
    QCOMPARE(link.ExchangeGoodsItem(connectionTo(sim), KktMode::Write, item), kItemOutOfRange);
    QCOMPARE(link.ExchangeGoodsItem(connectionTo(sim), KktMode::Read, item), kItemOutOfRange);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktSimTest::busyComesBeforeEveryRealAnswer()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // Two busy answers with status 20 are to come before each real one. KktLink has to repeat its
    // request until the real answer arrives, so both calls below still end in Done.
    QVERIFY2(sim.start({u"--busy"_s, u"2"_s, u"--busy-status"_s, u"20"_s}),
             qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);

    TKktLinkAnswer answer;
    QCOMPARE(link.CheckKktLink(connectionTo(sim), answer), KktResult::Done);
    quint8 status = 0xFF;
    QCOMPARE(link.ClearKktGoodsBase(connectionTo(sim), status), KktResult::Done);
    QList<int> statuses;
    for (const QByteArray& frame : sim.txFrames())
        statuses.append(quint8(frame[3]));
    // The callers see only the final result, so the frames the emulator sent are examined instead.
    // Two commands with three answers each give 20, 20, 0 twice, which shows that the busy count
    // starts again for every command.
    QCOMPARE(statuses, (QList<int>{20, 20, 0, 20, 20, 0}));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktSimTest::skipsNoiseAndDamagedRequests()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    const QByteArray good = requestFrame('u', 11);
    QByteArray damaged = good;
    // Byte 9 is the first of the two checksum bytes in an 11-byte frame, so the rest of the frame
    // stays correct and only the checksum fails. The array is a copy, and the good frame is not
    // changed.
    damaged[9] = static_cast<char>(damaged[9] + 1);
    // Noise, a false start with a length too short for a frame, a damaged frame, a good one.
    const QByteArray bytes =
        QByteArray("\x55\x17\x17\x02\x00\x00\x00\x00\x75\x05", 10) + damaged + good;

    // Opened directly, because noise and a damaged frame have to reach the emulator in one stream
    // with the good request. Its length in the false start must not make it swallow the bytes that
    // follow.
    QSerialPort port(sim.linkPath());
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    port.write(bytes);
    QVERIFY(port.waitForBytesWritten(kTimeoutMs));
    // 31 bytes is the full answer to one link check. A second answer, such as one to the damaged
    // frame, would break the size check or the list of sent frames below.
    const QByteArray answer = readAnswer(port, 31);
    port.close();

    QCOMPARE(answer.size(), 31);
    QCOMPARE(answer[3], '\0');
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    // The damaged frame is recorded as received but gets no answer, and the noise does not appear
    // at all. The sent list must hold exactly the one answer read from the port.
    QCOMPARE(sim.rxFrames(), (QList<QByteArray>{damaged, good}));
    QCOMPARE(sim.txFrames(), QList<QByteArray>{answer});
}

void KktSimTest::malformedRequestGetsItsStatus_data()
{
    QTest::addColumn<QByteArray>("request");
    // The length of a refusal depends on the command: 7 bytes for 'Z' and 'c', but 36 for 'p' even
    // when the request is faulty. A client that waits for a fixed number of bytes relies on this.
    QTest::addColumn<qsizetype>("answerLength");
    QTest::addColumn<quint8>("status");

    QTest::newRow("unknown command") << requestFrame('Z', 11) << qsizetype(7) << kBadRequest;
    QTest::newRow("text parameter of a link check's length")
        << requestFrame('p', 11) << qsizetype(36) << kBadRequest;
    // The checksum is worked out with the wrong end byte in place, so the frame passes that check
    // and is answered with a status, unlike a frame with a damaged checksum, which is skipped.
    QTest::newRow("no end byte") << requestFrame('c', 11, {}, 0x18) << qsizetype(7) << kBadRequest;
    // The length is right for this command and the first payload byte, at index 8, carries the
    // mode. That is why the status is the one for a bad mode and not for a bad request.
    QTest::newRow("text parameter, mode 2")
        << requestFrame('p', 40, QByteArray(1, '\x02')) << qsizetype(36) << kBadMode;
}

void KktSimTest::malformedRequestGetsItsStatus()
{
    QFETCH(QByteArray, request);
    QFETCH(qsizetype, answerLength);
    QFETCH(quint8, status);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QSerialPort port(sim.linkPath());
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    port.write(request);
    QVERIFY(port.waitForBytesWritten(kTimeoutMs));
    const QByteArray answer = readAnswer(port, answerLength);
    port.close();

    QCOMPARE(answer.size(), answerLength);
    QCOMPARE(quint8(answer[3]), status);
    TKktFrame frame;
    // The checksum check goes by Count, so it must be set to the answer's size. A difference of 0
    // means that even a refusal is a properly formed frame.
    frame.Count = static_cast<qint32>(answer.size());
    std::copy(answer.begin(), answer.end(), frame.Data.begin());
    QCOMPARE(FrameChecksumDiff(frame), 0);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// A new state file must be readable and writable by its owner alone, 0600 in octal. A file the
// user has opened to others, here 0644, must keep that setting when the emulator saves.
void KktSimTest::stateFileIsOwnerOnlyWhenNew_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QFileDevice::Permissions>("expected");
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QTest::newRow("new file") << false << ownerOnly;
    QTest::newRow("existing file keeps its permissions")
        << true << (ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void KktSimTest::stateFileIsOwnerOnlyWhenNew()
{
    QFETCH(bool, existing);
    QFETCH(QFileDevice::Permissions, expected);
    QTemporaryDir stateDir;
    const QString stateFile = stateDir.filePath(u"register.state"_s);
    // A first run creates the file, so it is a real state file that the second run accepts. The
    // permissions are widened only after that run has stopped, or its own saving could interfere.
    if (existing) {
        KktSimProcess first(QStringLiteral(KKT_BIN_DIR));
        QVERIFY2(first.start({u"--state"_s, stateFile}), qPrintable(first.errorString()));
        QVERIFY2(first.stop(), qPrintable(first.errorString()));
        QVERIFY(QFile::setPermissions(stateFile, expected));
    }

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start({u"--state"_s, stateFile}), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    quint8 attribute = '0';
    QString password = u"secret-7"_s;
    // A write is needed so that the second run has something new to save; without it the
    // permissions after saving would not be tested.
    QCOMPARE(
        link.ExchangeParam(connectionTo(sim), KktMode::Write, 5, 7, 0, attribute, password, false),
        KktResult::Done);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));

    // Owner, group and others; the "user" flags only repeat the owner's for whoever runs this.
    constexpr QFileDevice::Permissions notUser{0x7077};
    // Qt keeps owner, user, group and others in separate hex digits, and the mask clears the user
    // digit. A new file gives 0x6000 and the existing one 0x6044.
    QCOMPARE(QFileInfo(stateFile).permissions() & notUser, expected);
    QFile file(stateFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The state file holds texts as hex, so the password is looked up in that form. Finding it
    // proves that this run did save to the file whose permissions were just checked.
    QVERIFY(file.readAll().contains(QByteArray("secret-7").toHex()));
}

void KktSimTest::wrongPriceStoresOneKopeckMore()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // The fault applies to item 2 alone. Items 1 and 3 are its neighbours and show that nothing
    // else is altered.
    QVERIFY2(sim.start({u"--wrong-price"_s, u"2"_s}), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    for (quint16 number : {1, 2, 3}) {
        TKktGoodsItem item{number, '0', u"Чай"_s, u"46"_s, u"1250"_s, 1};
        // The faulty write still reports Done, so a program can discover the wrong price only by
        // reading the item back.
        QCOMPARE(link.ExchangeGoodsItem(connectionTo(sim), KktMode::Write, item), KktResult::Done);
    }
    for (quint16 number : {1, 2, 3}) {
        TKktGoodsItem item;
        item.Number = number;
        QCOMPARE(link.ExchangeGoodsItem(connectionTo(sim), KktMode::Read, item), KktResult::Done);
        // Item 2 returns 1251 for the 1250 that was written. Name and barcode must be intact even
        // there, apart from the capitals.
        QCOMPARE(item.Price, number == 2 ? u"1251"_s : u"1250"_s);
        QCOMPARE(item.Name, u"ЧАЙ"_s);
        QCOMPARE(item.Barcode, u"46"_s);
    }
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// Unknown options, stray arguments, text where a number belongs, numbers out of range, and an
// option given without the one it needs. For --wrong-price, 0 and 6001 are the nearest numbers
// outside the goods base.
void KktSimTest::badCommandLineStartsNothing_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("unknown option") << QStringList{u"--loud"_s};
    QTest::newRow("COM 0") << QStringList{u"--com"_s, u"0"_s};
    QTest::newRow("COM 100") << QStringList{u"--com"_s, u"100"_s};
    QTest::newRow("busy status 23") << QStringList{u"--busy-status"_s, u"23"_s};
    QTest::newRow("status 0") << QStringList{u"--status"_s, u"0"_s};
    QTest::newRow("status from without status") << QStringList{u"--status-from"_s, u"2"_s};
    QTest::newRow("baud 0") << QStringList{u"--baud"_s, u"0"_s};
    QTest::newRow("delay not a number") << QStringList{u"--delay"_s, u"long"_s};
    QTest::newRow("stray argument") << QStringList{u"COM9"_s};
    QTest::newRow("wrong price for item 0") << QStringList{u"--wrong-price"_s, u"0"_s};
    QTest::newRow("wrong price for item 6001") << QStringList{u"--wrong-price"_s, u"6001"_s};
}

void KktSimTest::badCommandLineStartsNothing()
{
    QFETCH(QStringList, arguments);

    QTemporaryDir programDir;
    const QString ports = programDir.filePath(u"ports"_s);
    // The ports folder is named but not created beforehand. If it is still absent after the run,
    // the command line was refused before anything was made on disk.
    const Run run = runKktsim(QStringList{u"--ports-dir"_s, ports} + arguments);
    QCOMPARE(run.exitCode, 64);
    QVERIFY2(run.output.startsWith(u"kktsim: "_s), qPrintable(run.output));
    QVERIFY(!QDir(ports).exists());
}

void KktSimTest::helpListsTheFaults()
{
    // Asking for help is a success, status 0, unlike the usage errors above with 64. An option
    // dropped from the help text fails by its own name.
    const Run run = runKktsim({u"--help"_s});
    QCOMPARE(run.exitCode, 0);
    for (const QString& option :
         {u"--busy"_s, u"--busy-status"_s, u"--status"_s, u"--status-from"_s, u"--bad-checksum"_s,
          u"--silent"_s, u"--short-answer"_s, u"--split"_s, u"--delay"_s, u"--baud"_s, u"--trace"_s,
          u"--state"_s, u"--com"_s, u"--ports-dir"_s, u"--wrong-price"_s})
        QVERIFY2(run.output.contains(option), qPrintable(option));
}

void KktSimTest::wrongTextStoresAnotherFirstByte()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // The fault is tied to row 5, and rows 4 and 6 serve as untouched neighbours. As with the
    // wrong price, the write itself reports success.
    QVERIFY2(sim.start({u"--wrong-text"_s, u"5"_s}), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    for (quint8 row : {4, 5, 6}) {
        quint8 attribute = '0';
        QString text = u"apn"_s;
        QCOMPARE(link.ExchangeParam(connectionTo(sim), KktMode::Write, 5, row, 0, attribute, text,
                                    false),
                 KktResult::Done);
    }
    for (quint8 row : {4, 5, 6}) {
        quint8 attribute = 0;
        QString text;
        QCOMPARE(link.ExchangeParam(connectionTo(sim), KktMode::Read, 5, row, 0, attribute, text,
                                    false),
                 KktResult::Done);
        // Only the first byte differs: "apn" comes back as "bpn" from row 5, with the length and
        // the other letters kept.
        QCOMPARE(text, row == 5 ? u"bpn"_s : u"apn"_s);
    }
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// Needs no display, as QTEST_GUILESS_MAIN creates a QCoreApplication. Test order follows the slot
// declarations in the class, not the order of the functions below them.
QTEST_GUILESS_MAIN(KktSimTest)
#include "tst_kktsim.moc"
