// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktLink.h"
#include "ScriptedTransport.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives KktLink through ScriptedTransport, so the protocol is checked byte by byte without a
// serial port. A typical test queues the register's answers, runs a command, then compares the
// result, the bytes written, the lengths asked of read and the order of transport calls. In the
// requests shown, bytes 2 and 3 carry the register number, byte 7 the total length, and the last
// three bytes the end byte 0x19 and the checksum, low byte first. One result byte serves both the
// link's own codes and the status the register sent.
QByteArray hex(const char* text)
{
    // fromHex skips characters that are not hex digits, so expected frames may be written with or
    // without spaces between the bytes.
    return QByteArray::fromHex(text);
}

// A register answer of the given length: status at byte 3, the end byte and a
// good checksum; fill sets the command data.
QByteArray answer(qint32 length, quint8 status,
                  const std::function<void(TKktFrame&)>& fill = nullptr)
{
    TKktFrame frame;
    // Count has to be set before SetFrameChecksum runs, because that call gets nothing but the
    // frame and must learn the length from it.
    frame.Count = length;
    frame.Data[0] = 0x06;
    frame.Data[3] = status;
    if (fill)
        fill(frame);
    // The last three bytes are the end byte and the checksum: in a 31-byte answer 0x19 sits at 28
    // and the checksum at 29 and 30. Both are written after fill, so the checksum covers whatever
    // fill put in.
    frame.Data[length - 3] = 0x19;
    SetFrameChecksum(frame);
    return QByteArray(reinterpret_cast<const char*>(frame.Data.data()), length);
}

// linkCheckRequest expects this port name, speed and timeout to reach the transport unchanged, so
// a new value here needs the same change there. Only the register number varies between tests.
KktConnection connection(qint32 numKkt = 0)
{
    KktConnection c;
    c.PortName = u"COM3"_s;
    c.Speed = 115200;
    c.TimeOut = 500;
    c.NumKKT = numKkt;
    return c;
}

// 31 is the length the link asks read for in a link check, so this stands for a complete answer.
QByteArray linkCheckAnswer(quint8 status)
{
    return answer(31, status);
}

} // namespace

class TestKktLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksum_data();
    void checksum();
    void linkCheckRequest_data();
    void linkCheckRequest();
    void linkCheckHandsBackAnswerFields();
    void retryRule_data();
    void retryRule();
    void portThatDoesNotOpenSendsNothing();
    void shortSelfConsistentAnswerIsAccepted();
    void paramWrite_data();
    void paramWrite();
    void paramWriteCutsTextToFieldLength();
    void paramRead_data();
    void paramRead();
    void goodsItemWrite();
    void goodsItemWriteWithBadNumberSendsNothing_data();
    void goodsItemWriteWithBadNumberSendsNothing();
    void goodsItemRead();
    void goodsItemBusyAnswerIsNotHandedBack();
    void clearGoodsBase();
};

// The checksum is the sum of the bytes before it: 0x17 + 0x02 + 0x75 + 0x0B + 0x19 = 0xB2, stored
// as B2 00. One too many in the low byte gives a difference of 0x0001, in the high byte 0x0100.
void TestKktLink::checksum_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<quint16>("diff");
    // The cast is needed because QTest wants a streamed value to have exactly the column's type,
    // and a plain 0 is an int.
    QTest::newRow("intact") << hex("170200000000750B19B200") << quint16(0);
    QTest::newRow("low byte off") << hex("170200000000750B19B300") << quint16(0x0001);
    QTest::newRow("high byte off") << hex("170200000000750B19B201") << quint16(0x0100);
}

void TestKktLink::checksum()
{
    QFETCH(QByteArray, frame);
    QFETCH(quint16, diff);
    TKktFrame received;
    std::copy(frame.begin(), frame.end(), received.Data.begin());
    received.Count = static_cast<qint32>(frame.size());
    QCOMPARE(FrameChecksumDiff(received), diff);

    // Setting the checksum again must repair the two damaged rows as well, which holds only if the
    // old checksum bytes stay out of the sum.
    SetFrameChecksum(received);
    QCOMPARE(FrameChecksumDiff(received), quint16(0));
}

void TestKktLink::linkCheckRequest_data()
{
    QTest::addColumn<qint32>("numKkt");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("KKT 0") << 0 << hex("17 02 00 00 00 00 75 0B 19 B2 00");
    QTest::newRow("KKT 1") << 1 << hex("17 02 01 00 00 00 75 0B 19 B3 00");
    // 513 is 0x0201 and goes out as 01 02, which shows the byte order that 0 and 1 cannot. The two
    // bytes add 3 to the sum, so the checksum moves from B2 to B5.
    QTest::newRow("KKT 513") << 513 << hex("17 02 01 02 00 00 75 0B 19 B5 00");
}

void TestKktLink::linkCheckRequest()
{
    QFETCH(qint32, numKkt);
    QFETCH(QByteArray, request);
    ScriptedTransport transport;
    transport.answers.enqueue(linkCheckAnswer(0));
    KktLink link(transport);
    TKktLinkAnswer fields;

    QCOMPARE(link.CheckKktLink(connection(numKkt), fields), quint8(0));
    QCOMPARE(transport.written, QByteArrayList{request});
    // The link asks for the whole answer in a single read.
    QCOMPARE(transport.readLengths, QList<qsizetype>{31});
    QCOMPARE(transport.openedPort, u"COM3"_s);
    QCOMPARE(transport.openedSpeed, 115200);
    QCOMPARE(transport.openedTimeOut, 500);
    // The purge has to come before the write; after it, it could throw away the answer just asked
    // for.
    const QStringList calls{u"open"_s, u"purge"_s, u"write"_s, u"read"_s, u"close"_s};
    QCOMPARE(transport.calls, calls);
}

void TestKktLink::linkCheckHandsBackAnswerFields()
{
    ScriptedTransport transport;
    // Busy first: the fields of the busy answer are handed back too, then overwritten.
    transport.answers.enqueue(answer(31, 21, [](TKktFrame& f) { f.Data[4] = 0xEE; }));
    transport.answers.enqueue(answer(31, 0, [](TKktFrame& f) {
        // Each byte holds its own index, so an expected value below names the offsets it was read
        // from. The loop stops at 27 because 28 is the end byte.
        for (int i = 4; i < 28; ++i)
            f.Data[i] = static_cast<quint8>(i);
    }));
    KktLink link(transport);
    TKktLinkAnswer fields;

    QCOMPARE(link.CheckKktLink(connection(), fields), quint8(0));
    QCOMPARE(fields.Status, quint8(0));
    QCOMPARE(fields.Byte4, quint8(4));
    QCOMPARE(fields.Byte7, quint8(7));
    // Wider fields are put together low byte first: bytes 8 and 9 give 0x0908. Number22 takes six
    // bytes, 22 to 27, and so needs a 64-bit type.
    QCOMPARE(fields.Word8, quint16(0x0908));
    QCOMPARE(fields.Byte10, quint8(10));
    QCOMPARE(fields.Byte15, quint8(15));
    QCOMPARE(fields.Long16, qint32(0x13121110));
    QCOMPARE(fields.Byte20, quint8(20));
    QCOMPARE(fields.Byte21, quint8(21));
    QCOMPARE(fields.Number22, quint64(0x1B1A19181716));
}

// Only statuses 20, 21 and 22 make the link send again. Silence, a bad checksum or another error
// status ends the exchange at once; where a good answer is still queued behind the first, a wrong
// retry would show up as result 0 and a second request.
void TestKktLink::retryRule_data()
{
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<quint8>("result");
    QTest::addColumn<int>("requests");

    QTest::newRow("busy then done") << QByteArrayList{linkCheckAnswer(21), linkCheckAnswer(0)}
                                    << quint8(0) << 2;
    QByteArrayList tenBusy;
    // Eleven answers are queued for ten expected requests, so the exchange has to stop at its own
    // limit and not because the script ran out. The result is then the last busy status, 22.
    for (int i = 0; i < 11; ++i)
        tenBusy.append(linkCheckAnswer(22));
    QTest::newRow("ten busy") << tenBusy << quint8(22) << 10;
    QTest::newRow("every busy status retries")
        << QByteArrayList{linkCheckAnswer(20), linkCheckAnswer(21), linkCheckAnswer(22),
                          linkCheckAnswer(0)}
        << quint8(0) << 4;
    QTest::newRow("no answer") << QByteArrayList{} << quint8(2) << 1;
    QByteArray damaged = linkCheckAnswer(0);
    // Byte 29 is the low byte of the checksum, so the data stays intact and only the sum
    // disagrees.
    damaged[29] = static_cast<char>(damaged[29] + 1);
    QTest::newRow("bad checksum, no retry") << QByteArrayList{damaged, linkCheckAnswer(0)}
                                            << quint8(3) << 1;
    // Two bytes cannot hold an end byte and a checksum; this counts as a checksum failure (3), not
    // as silence (2).
    QTest::newRow("fewer than 3 bytes") << QByteArrayList{hex("0600"), linkCheckAnswer(0)}
                                        << quint8(3) << 1;
    QTest::newRow("error status") << QByteArrayList{linkCheckAnswer(7), linkCheckAnswer(0)}
                                  << quint8(7) << 1;
    // The last attempt decides the result: the busy status 20 from the first request is not kept
    // once the second gets no answer.
    QTest::newRow("busy then silent") << QByteArrayList{linkCheckAnswer(20)} << quint8(2) << 2;
}

void TestKktLink::retryRule()
{
    QFETCH(QByteArrayList, answers);
    QFETCH(quint8, result);
    QFETCH(int, requests);
    ScriptedTransport transport;
    for (const QByteArray& a : answers)
        transport.answers.enqueue(a);
    KktLink link(transport);
    TKktLinkAnswer fields;

    QCOMPARE(link.CheckKktLink(connection(), fields), result);
    QCOMPARE(transport.written.size(), requests);
    // Every attempt purges before it writes; the port opens once and closes once.
    QCOMPARE(transport.calls.count(u"purge"_s), requests);
    QCOMPARE(transport.calls.count(u"open"_s), 1);
    QCOMPARE(transport.calls.count(u"close"_s), 1);
    QCOMPARE(transport.calls.last(), u"close"_s);
    // A retry must repeat the request byte for byte, so nothing from the busy answer may leak into
    // the next frame.
    for (const QByteArray& request : std::as_const(transport.written))
        QCOMPARE(request, hex("17 02 00 00 00 00 75 0B 19 B2 00"));
}

// All four commands must give result 1 before anything is written, and a port that never opened
// must not be closed.
void TestKktLink::portThatDoesNotOpenSendsNothing()
{
    ScriptedTransport transport;
    transport.openSucceeds = false;
    KktLink link(transport);
    TKktLinkAnswer fields;
    // A value no command here should produce, so the last check can tell that a failed open leaves
    // the caller's status alone.
    quint8 status = 0xAA;
    QString text;
    quint8 attribute = '0';
    TKktGoodsItem item;

    QCOMPARE(link.CheckKktLink(connection(), fields), quint8(1));
    QCOMPARE(link.ClearKktGoodsBase(connection(), status), quint8(1));
    QCOMPARE(link.ExchangeParam(connection(), KktMode::Read, 5, 1, 0, attribute, text, true),
             quint8(1));
    QCOMPARE(link.ExchangeGoodsItem(connection(), KktMode::Read, item), quint8(1));
    QVERIFY(transport.written.isEmpty());
    QCOMPARE(transport.calls.count(u"close"_s), 0);
    QCOMPARE(status, quint8(0xAA));
}

void TestKktLink::shortSelfConsistentAnswerIsAccepted()
{
    ScriptedTransport transport;
    // Seven bytes arrive where 31 are asked for. The answer counts as good because its checksum
    // fits its own length, and Frame().Count then tells how much really came.
    transport.answers.enqueue(answer(7, 0));
    KktLink link(transport);
    TKktLinkAnswer fields;
    QCOMPARE(link.CheckKktLink(connection(), fields), quint8(0));
    QCOMPARE(link.Frame().Count, 7);
}

// The request is 40 bytes (0x28): mode 00 at byte 8, the three parameter numbers at 9 to 11, the
// attribute at 12, the text in 13 to 36 padded with zeros, then the end byte and checksum.
// Conversion turns inet into INET, 0x80 less in the sum, so 02B4 becomes 0234.
void TestKktLink::paramWrite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QByteArray>("request");
    const QByteArray zeros20(20, '\0');
    QTest::newRow("inet, conversion off")
        << u"inet"_s << false
        << hex("17 02 00 00 00 00 70 28 00 05 05 00 30 69 6E 65 74") + zeros20 + hex("19 B4 02");
    QTest::newRow("inet, conversion on")
        << u"inet"_s << true
        << hex("17 02 00 00 00 00 70 28 00 05 05 00 30 49 4E 45 54") + zeros20 + hex("19 34 02");
    // Upper-casing comes before mapping: ё becomes Ё, which has no code on the register and goes
    // out as a space, while ЛКА becomes lka.
    QTest::newRow("Cyrillic upper-cased and mapped")
        << u"ёлка"_s << true
        << hex("17 02 00 00 00 00 70 28 00 05 05 00 30 20 6C 6B 61") + zeros20 + hex("19 5C 02");
    QTest::newRow("empty text") << QString() << true
                                << hex("17 02 00 00 00 00 70 28 00 05 05 00 30") +
                                       QByteArray(24, '\0') + hex("19 04 01");
}

void TestKktLink::paramWrite()
{
    QFETCH(QString, text);
    QFETCH(bool, convert);
    QFETCH(QByteArray, request);
    ScriptedTransport transport;
    transport.answers.enqueue(answer(36, 0));
    KktLink link(transport);
    quint8 attribute = '0';
    const QString sent = text;

    QCOMPARE(link.ExchangeParam(connection(), KktMode::Write, 5, 5, 0, attribute, text, convert),
             quint8(0));
    QCOMPARE(transport.written, QByteArrayList{request});
    QCOMPARE(transport.readLengths, QList<qsizetype>{36});
    QCOMPARE(text, sent); // a write hands nothing back
}

void TestKktLink::paramWriteCutsTextToFieldLength()
{
    ScriptedTransport transport;
    transport.answers.enqueue(answer(36, 0));
    KktLink link(transport);
    quint8 attribute = '1';
    // The field holds 24 characters, so Y, Z and the digits must be lost without pushing the end
    // byte from its place at 37.
    QString text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s; // 30 characters

    QCOMPARE(link.ExchangeParam(connection(), KktMode::Write, 4, 1, 20, attribute, text, true),
             quint8(0));
    const QByteArray request = transport.written.value(0);
    QCOMPARE(request.size(), 40);
    // Third parameter number 20 goes out as 0x14, and the attribute '1' as its character code
    // 0x31.
    QCOMPARE(request.mid(9, 4), hex("04 01 14 31"));
    QCOMPARE(request.mid(13, 24), QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX"));
    QCOMPARE(request.at(37), '\x19');
}

void TestKktLink::paramRead_data()
{
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QString>("expected");
    QTest::newRow("conversion on") << true << u"АБ"_s;
    QTest::newRow("conversion off") << false << u"ab"_s;
}

// The answer is laid out differently from the request: the attribute is at byte 8 and the text
// starts at 9. With conversion the codes a and b are Cyrillic АБ; without it they stay Latin.
void TestKktLink::paramRead()
{
    QFETCH(bool, convert);
    QFETCH(QString, expected);
    ScriptedTransport transport;
    transport.answers.enqueue(answer(36, 0, [](TKktFrame& f) {
        f.Data[8] = '1';
        f.Data[9] = 'a';
        f.Data[10] = 'b';
    }));
    KktLink link(transport);
    quint8 attribute = '0';
    // The old text must neither survive in the result nor travel in the request, whose text field
    // is all zeros on a read.
    QString text = u"stale"_s;

    QCOMPARE(link.ExchangeParam(connection(), KktMode::Read, 5, 1, 2, attribute, text, convert),
             quint8(0));
    QCOMPARE(text, expected);
    QCOMPARE(attribute, quint8('1'));
    const QByteArray request = transport.written.value(0);
    // Mode 01 marks a read. The attribute passed in is still sent (0x30), and the register's own
    // '1' then replaces it.
    QCOMPARE(request.mid(8, 5), hex("01 05 01 02 30"));
    QCOMPARE(request.mid(13, 24), QByteArray(24, '\0'));
}

// The request is 51 bytes (0x33): item number at 9, font at 11, name at 12 to 35, barcode in six
// bytes from 36, price in five from 42, department at 47. Numbers go low byte first, so 1234 =
// 0x04D2 is sent as D2 04.
void TestKktLink::goodsItemWrite()
{
    ScriptedTransport transport;
    transport.answers.enqueue(answer(46, 0));
    transport.answers.enqueue(answer(46, 0));
    KktLink link(transport);
    TKktGoodsItem item;
    item.Number = 1234;
    item.Font = '1';
    item.Name = u"ооо ромашка и сыновья, торговый дом"_s;
    item.Barcode = u"4600000000017"_s;
    item.Price = u"1250"_s;
    item.Department = 3;

    QCOMPARE(link.ExchangeGoodsItem(connection(7), KktMode::Write, item), quint8(0));
    // A negative price is accepted and its sign fills the fifth byte too, giving five FF bytes.
    item.Price = u"-1"_s;
    QCOMPARE(link.ExchangeGoodsItem(connection(7), KktMode::Write, item), quint8(0));

    QCOMPARE(transport.written.size(), 2);
    const QByteArray request = transport.written.at(0);
    QCOMPARE(request.size(), 51);
    QCOMPARE(request.left(9), hex("17 02 07 00 00 00 54 33 00"));
    QCOMPARE(request.mid(9, 2), hex("D2 04"));
    QCOMPARE(request.at(11), '1');
    // Upper-cased, cut to 24 characters, mapped: ООО РОМАШКА И СЫНОВЬЯ, Т
    QCOMPARE(request.mid(12, 24), QByteArray("ooo roma{ka i synowxq, t"));
    QCOMPARE(request.mid(36, 6), hex("11 B0 5D 05 2F 04"));
    QCOMPARE(request.mid(42, 5), hex("E2 04 00 00 00"));
    QCOMPARE(request.at(47), '\x03');
    QCOMPARE(request.at(48), '\x19');
    QCOMPARE(transport.readLengths.value(0), 46);
    QCOMPARE(transport.written.at(1).mid(42, 5), hex("FF FF FF FF FF"));
}

// Barcode and price reach the link as text and must convert in full before a write. 2147483648 is
// one more than a signed 32-bit number holds, and an empty barcode is refused, not taken as 0.
void TestKktLink::goodsItemWriteWithBadNumberSendsNothing_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("price");
    QTest::newRow("barcode with a letter") << u"4600000000017X"_s << u"1250"_s;
    QTest::newRow("empty barcode") << QString() << u"1250"_s;
    QTest::newRow("price beyond 32 bits") << u"1"_s << u"2147483648"_s;
    QTest::newRow("price with a point") << u"1"_s << u"12.50"_s;
}

void TestKktLink::goodsItemWriteWithBadNumberSendsNothing()
{
    QFETCH(QString, barcode);
    QFETCH(QString, price);
    ScriptedTransport transport;
    transport.answers.enqueue(answer(46, 0));
    KktLink link(transport);
    TKktGoodsItem item;
    item.Number = 1;
    item.Barcode = barcode;
    item.Price = price;

    QCOMPARE(link.ExchangeGoodsItem(connection(), KktMode::Write, item), quint8(5));
    QVERIFY(transport.written.isEmpty());
    // Numbers are converted after the port opens, so the early return still has to close it. There
    // is no purge, since no attempt began.
    QCOMPARE(transport.calls, (QStringList{u"open"_s, u"close"_s}));
}

void TestKktLink::goodsItemRead()
{
    ScriptedTransport transport;
    // Answer offsets are five lower than in the request: number at 4, font at 6, name at 7,
    // barcode at 31, price at 37, department at 42. The name is shorter than its field, so its
    // tail must not show up in the text.
    transport.answers.enqueue(answer(46, 0, [](TKktFrame& f) {
        f.Data[4] = 0xD2;
        f.Data[5] = 0x04;
        f.Data[6] = '1';
        const QByteArray name("ooo roma{ka");
        std::copy(name.begin(), name.end(), f.Data.begin() + 7);
        const quint8 barcode[] = {0x11, 0xB0, 0x5D, 0x05, 0x2F, 0x04};
        std::copy(std::begin(barcode), std::end(barcode), f.Data.begin() + 31);
        // On reading, the five price bytes count as unsigned: all FF gives 2^40 - 1 =
        // 1099511627775, although a write sends the same bytes for -1.
        const quint8 price[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        std::copy(std::begin(price), std::end(price), f.Data.begin() + 37);
        f.Data[42] = 8;
    }));
    KktLink link(transport);
    TKktGoodsItem item;
    item.Number = 1234;

    QCOMPARE(link.ExchangeGoodsItem(connection(), KktMode::Read, item), quint8(0));
    const QByteArray request = transport.written.value(0);
    // A read sends the item number and leaves the fields after it at zero.
    QCOMPARE(request.mid(8, 4), hex("01 D2 04 00"));
    QCOMPARE(request.mid(12, 36), QByteArray(36, '\0'));
    QCOMPARE(item.Number, quint16(1234));
    QCOMPARE(item.Font, quint8('1'));
    QCOMPARE(item.Name, u"ООО РОМАШКА"_s);
    QCOMPARE(item.Barcode, u"4600000000017"_s);
    QCOMPARE(item.Price, u"1099511627775"_s);
    QCOMPARE(item.Department, quint8(8));
}

void TestKktLink::goodsItemBusyAnswerIsNotHandedBack()
{
    ScriptedTransport transport;
    transport.answers.enqueue(answer(46, 20, [](TKktFrame& f) { f.Data[42] = 9; }));
    // Status 7 ends the exchange as an error, yet the fields of that answer still reach the item:
    // department 4. The barcode bytes left at zero read as the text 0, not as an empty string.
    transport.answers.enqueue(answer(46, 7, [](TKktFrame& f) { f.Data[42] = 4; }));
    KktLink link(transport);
    TKktGoodsItem item;
    item.Number = 1;

    QCOMPARE(link.ExchangeGoodsItem(connection(), KktMode::Read, item), quint8(7));
    QCOMPARE(transport.written.size(), 2);
    QCOMPARE(item.Department, quint8(4));
    QCOMPARE(item.Barcode, u"0"_s);
}

void TestKktLink::clearGoodsBase()
{
    ScriptedTransport transport;
    transport.answers.enqueue(answer(7, 0));
    KktLink link(transport);
    // Starts at a value other than 0, so the check below proves the register's status was really
    // stored.
    quint8 status = 0xAA;

    QCOMPARE(link.ClearKktGoodsBase(connection(), status), quint8(0));
    QCOMPARE(status, quint8(0));
    QCOMPARE(transport.written, QByteArrayList{hex("17 02 00 00 00 00 63 0B 19 A0 00")});
    QCOMPARE(transport.readLengths, QList<qsizetype>{7});
}

QTEST_GUILESS_MAIN(TestKktLink)
#include "tst_kktlink.moc"
