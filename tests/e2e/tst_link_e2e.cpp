// SPDX-License-Identifier: GPL-3.0-or-later
// The register link end to end: KktLink over SerialPortTransport and a real
// pseudo-terminal, with kktsim answering as the register.

#include "link/KktLink.h"
#include "KktSimProcess.h"
#include "link/SerialPortTransport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test starts its own kktsim process and sends commands through a KktLink built on a
// SerialPortTransport, which gets the simulator's program folder so that COM names can be found
// there. The results are judged from two sides: what the link returns to its caller, and, where
// the bytes or their number matter, the request frames kktsim has traced. Data functions supply
// the rows for the tests of the same name, and the fault rows become kktsim's command-line
// options. The simulator must be running before the connection is made, because its port name goes
// into the connection.
constexpr qint32 kTimeoutMs = 1000;
// For the cases where no answer comes: short, so the tests stay fast.
constexpr qint32 kShortTimeoutMs = 300;

// The 24 bytes of a text field: the bytes given, then zeros.
QByteArray textField(const QByteArray& bytes)
{
    // The expected bytes may be at most 24 long; "inet", for example, gets 20 zeros after it.
    // Comparing the zeros too shows that nothing stray fills the rest of the field.
    return bytes + QByteArray(24 - bytes.size(), '\0');
}

} // namespace

class LinkEndToEndTest final : public QObject
{
    Q_OBJECT

private:
    // Sets only the port and the time-out, so the other settings keep the defaults of
    // KktConnection. The port is given by its COM name, so a test using this connection unchanged
    // also goes through the transport's name lookup.
    static KktConnection connectionTo(const KktSimProcess& sim, qint32 timeoutMs = kTimeoutMs)
    {
        KktConnection connection;
        connection.PortName = sim.comName();
        connection.TimeOut = timeoutMs;
        return connection;
    }

private Q_SLOTS:
    void checksTheLink_data();
    void checksTheLink();
    void textParameterRoundTrip_data();
    void textParameterRoundTrip();
    void unwrittenParameterReadsEmpty();
    void goodsItemRoundTrip_data();
    void goodsItemRoundTrip();
    void clearingEmptiesGoodsButKeepsParameters();
    void faultGivesItsResult_data();
    void faultGivesItsResult();
    void errorInTheMiddleOfARangeStopsThere();
    void portThatCannotOpenSendsNothing_data();
    void portThatCannotOpenSendsNothing();
    void portIsFreeBetweenCommands();
};

void LinkEndToEndTest::checksTheLink_data()
{
    QTest::addColumn<bool>("byDevicePath");
    QTest::addColumn<qint32>("kktNumber");
    QTest::addColumn<QByteArray>("request");

    // The register number stands in bytes 2 and 3, low byte first: 513 is 0x0201 and goes out as
    // 01 02. Byte 9 is the sum of the nine before it: 17+02+75+0B+19 is B2 in hex for register 0,
    // and 513 adds 01+02 to give B5. fromHex skips the spaces.
    QTest::newRow("COM name, register 0")
        << false << 0 << QByteArray::fromHex("17020000000075 0B 19 B2 00");
    QTest::newRow("COM name, register 1")
        << false << 1 << QByteArray::fromHex("17020100000075 0B 19 B3 00");
    QTest::newRow("device path, register 513")
        << true << 513 << QByteArray::fromHex("17020102000075 0B 19 B5 00");
}

void LinkEndToEndTest::checksTheLink()
{
    QFETCH(bool, byDevicePath);
    QFETCH(qint32, kktNumber);
    QFETCH(QByteArray, request);

    // Declared before the transport and the link, so it is destroyed after them and the port does
    // not vanish while they still exist.
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    KktConnection connection = connectionTo(sim);
    if (byDevicePath)
        connection.PortName = sim.linkPath();
    connection.NumKKT = kktNumber;

    TKktLinkAnswer answer;
    QCOMPARE(link.CheckKktLink(connection, answer), KktResult::Done);
    QCOMPARE(answer.Status, 0);
    QCOMPARE(answer.Word8, 6000); // kktsim tells the size of its goods base here
    // Comparing the whole list checks both the bytes and that the command went out exactly once.
    QCOMPARE(sim.rxFrames(), QList<QByteArray>{request});
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void LinkEndToEndTest::textParameterRoundTrip_data()
{
    QTest::addColumn<quint8>("table");
    QTest::addColumn<quint8>("row");
    QTest::addColumn<quint8>("field");
    QTest::addColumn<quint8>("attribute");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("writeConverted");
    QTest::addColumn<bool>("readConverted");
    QTest::addColumn<QByteArray>("onTheLine");
    QTest::addColumn<QString>("readBack");

    // Conversion turns Cyrillic into lower-case Latin codes and reads them back as capitals, so
    // the case of the original text is lost. The quint8 casts are needed because a value must have
    // exactly the type of its column.
    QTest::newRow("Cyrillic, converted both ways")
        << quint8(0) << quint8(1) << quint8(1) << quint8('1') << u"Иванов И.И."_s << true << true
        << QByteArray("iwanow i.i.") << u"ИВАНОВ И.И."_s;
    // The alphabet is split over two rows because it does not fit into one field of 24 bytes.
    QTest::newRow("every capital letter")
        << quint8(4) << quint8(1) << quint8(0) << quint8('0') << u"АБВГДЕЖЗИЙКЛМНОПРСТУФХ"_s << true
        << true << QByteArray("abwgdevzijklmnoprstufh") << u"АБВГДЕЖЗИЙКЛМНОПРСТУФХ"_s;
    // Ё has no code of its own and becomes a space. That is why two spaces stand before v on the
    // line and before Ж in the text read back: one was written, the other was Ё.
    QTest::newRow("the other capitals and Ё")
        << quint8(4) << quint8(1) << quint8(1) << quint8('0') << u"ЦЧШЩЪЫЬЭЮЯ Ёж"_s << true << true
        << QByteArray("c~{}^yx|`q  v") << u"ЦЧШЩЪЫЬЭЮЯ  Ж"_s;
    QTest::newRow("Latin, raw both ways")
        << quint8(5) << quint8(5) << quint8(0) << quint8('0') << u"inet"_s << false << false
        << QByteArray("inet") << u"inet"_s;
    // Without conversion the text travels as Windows-1251, one byte a letter, and keeps its case.
    QTest::newRow("Cyrillic, raw both ways")
        << quint8(5) << quint8(6) << quint8(0) << quint8('0') << u"Тест"_s << false << false
        << QByteArray("\xD2\xE5\xF1\xF2") << u"Тест"_s;
    // Shows that the stored bytes carry no mark of how they were written: the reader's flag alone
    // decides that "inet" is shown as Cyrillic.
    QTest::newRow("written raw, read converted")
        << quint8(5) << quint8(7) << quint8(0) << quint8('0') << u"inet"_s << false << true
        << QByteArray("inet") << u"ИНЕТ"_s;
    // Thirty characters are cut to the first 24. Capital Latin letters pass the conversion
    // unchanged in both directions, unlike the lower-case ones, which stand for Cyrillic.
    QTest::newRow("longer than the field")
        << quint8(6) << quint8(1) << quint8(0) << quint8('1') << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s
        << true << true << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX") << u"ABCDEFGHIJKLMNOPQRSTUVWX"_s;
    QTest::newRow("empty") << quint8(2) << quint8(8) << quint8(1) << quint8('0') << QString()
                           << true << true << QByteArray() << QString();
}

// Writes one parameter and reads it back from the same simulator, with separate conversion flags
// for the two directions. The write request is also compared byte by byte, since a mistake made
// alike in writing and reading would cancel out in the text read back.
void LinkEndToEndTest::textParameterRoundTrip()
{
    QFETCH(quint8, table);
    QFETCH(quint8, row);
    QFETCH(quint8, field);
    QFETCH(quint8, attribute);
    QFETCH(QString, written);
    QFETCH(bool, writeConverted);
    QFETCH(bool, readConverted);
    QFETCH(QByteArray, onTheLine);
    QFETCH(QString, readBack);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    const KktConnection connection = connectionTo(sim);

    // The exchange takes the attribute and the text as variables it can change, so it gets copies
    // and the fetched values stay good for the comparisons below.
    quint8 writeAttribute = attribute;
    QString text = written;
    QCOMPARE(link.ExchangeParam(connection, KktMode::Write, table, row, field, writeAttribute, text,
                                writeConverted),
             KktResult::Done);

    // Both variables start with values unlike the expected ones, so a read that leaves them
    // untouched fails, even in the row where the text must come back empty.
    quint8 readAttribute = 0;
    QString readText = u"left over"_s;
    QCOMPARE(link.ExchangeParam(connection, KktMode::Read, table, row, field, readAttribute,
                                readText, readConverted),
             KktResult::Done);
    QCOMPARE(readAttribute, attribute);
    QCOMPARE(readText, readBack);

    const QList<QByteArray> requests = sim.rxFrames();
    QCOMPARE(requests.size(), 2);
    // Table, row and field follow each other from byte 9, and the text starts at byte 13. Only the
    // write request, the first of the two, carries the text under test.
    QCOMPARE(requests[0].mid(9, 3), (QByteArray{} + char(table) + char(row) + char(field)));
    QCOMPARE(requests[0].mid(13, 24), textField(onTheLine));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void LinkEndToEndTest::unwrittenParameterReadsEmpty()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);

    quint8 attribute = '1';
    QString text = u"left over"_s;
    QCOMPARE(link.ExchangeParam(connectionTo(sim), KktMode::Read, 0, 6, 4, attribute, text, true),
             KktResult::Done);
    // An unwritten attribute is the number 0, not the character '0' that a written one may hold.
    QCOMPARE(attribute, 0);
    QCOMPARE(text, QString());
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void LinkEndToEndTest::goodsItemRoundTrip_data()
{
    QTest::addColumn<quint16>("number");
    QTest::addColumn<quint8>("font");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("price");
    QTest::addColumn<quint8>("department");
    QTest::addColumn<QString>("nameBack");
    QTest::addColumn<QString>("barcodeBack");
    QTest::addColumn<QString>("priceBack");

    QTest::newRow("typical") << quint16(1234) << quint8('1') << u"Хлеб белый"_s
                             << u"4600000000017"_s << u"1250"_s << quint8(3) << u"ХЛЕБ БЕЛЫЙ"_s
                             << u"4600000000017"_s << u"1250"_s;
    // The price has five bytes in the answer and is read as unsigned, so -1 returns with all 40
    // bits set: 2^40 - 1 = 1099511627775.
    QTest::newRow("negative price comes back as 40 bits")
        << quint16(1) << quint8('0') << u"Скидка"_s << u"0"_s << u"-1"_s << quint8(0) << u"СКИДКА"_s
        << u"0"_s << u"1099511627775"_s;
    // 281474976710657 is 2^48 + 1; the bit above the low 48 is dropped and 1 remains.
    QTest::newRow("barcode keeps its low 48 bits")
        << quint16(2) << quint8('0') << u"A"_s << u"281474976710657"_s << u"5"_s << quint8(1)
        << u"A"_s << u"1"_s << u"5"_s;
    // The barcode is 2^48 - 1, the largest that survives whole, and the price is 2^31 - 1. Item
    // 6000 is the last by the base size kktsim reports. The name is longer than its field and
    // comes back cut to 24 letters.
    QTest::newRow("highest values")
        << quint16(6000) << quint8('1') << u"ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"_s << u"281474976710655"_s
        << u"2147483647"_s << quint8(255) << u"ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ"_s << u"281474976710655"_s
        << u"2147483647"_s;
    QTest::newRow("empty") << quint16(17) << quint8('0') << QString() << u"0"_s << u"0"_s
                           << quint8(0) << QString() << u"0"_s << u"0"_s;
}

void LinkEndToEndTest::goodsItemRoundTrip()
{
    QFETCH(quint16, number);
    QFETCH(quint8, font);
    QFETCH(QString, name);
    QFETCH(QString, barcode);
    QFETCH(QString, price);
    QFETCH(quint8, department);
    QFETCH(QString, nameBack);
    QFETCH(QString, barcodeBack);
    QFETCH(QString, priceBack);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    const KktConnection connection = connectionTo(sim);

    TKktGoodsItem written{number, font, name, barcode, price, department};
    QCOMPARE(link.ExchangeGoodsItem(connection, KktMode::Write, written), KktResult::Done);

    // Only the number is filled in, since it selects the item; the remaining members must come
    // from the answer.
    TKktGoodsItem read;
    read.Number = number;
    QCOMPARE(link.ExchangeGoodsItem(connection, KktMode::Read, read), KktResult::Done);
    QCOMPARE(read.Number, number);
    QCOMPARE(read.Font, font);
    QCOMPARE(read.Name, nameBack);
    QCOMPARE(read.Barcode, barcodeBack);
    QCOMPARE(read.Price, priceBack);
    QCOMPARE(read.Department, department);
    QCOMPARE(sim.rxFrames().size(), 2);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// Writes one item and one parameter before clearing, because both reads afterwards would prove
// nothing on a register that was empty from the start.
void LinkEndToEndTest::clearingEmptiesGoodsButKeepsParameters()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    const KktConnection connection = connectionTo(sim);

    TKktGoodsItem item{5, '1', u"Молоко"_s, u"4600000000024"_s, u"8990"_s, 2};
    QCOMPARE(link.ExchangeGoodsItem(connection, KktMode::Write, item), KktResult::Done);
    quint8 attribute = '1';
    QString text = u"Кассир"_s;
    QCOMPARE(link.ExchangeParam(connection, KktMode::Write, 0, 1, 0, attribute, text, true),
             KktResult::Done);

    // Starts at a value that is not success, so the 0 below must have come from the answer.
    quint8 status = 0xFF;
    QCOMPARE(link.ClearKktGoodsBase(connection, status), KktResult::Done);
    QCOMPARE(status, 0);

    TKktGoodsItem read;
    read.Number = 5;
    QCOMPARE(link.ExchangeGoodsItem(connection, KktMode::Read, read), KktResult::Done);
    QCOMPARE(read.Name, QString());
    QCOMPARE(read.Barcode, u"0"_s);
    QCOMPARE(read.Price, u"0"_s);
    QCOMPARE(read.Department, 0);
    // The item was written with font '1', so this shows the font being reset as well. A cleared
    // item has the character '0' here, not a zero byte.
    QCOMPARE(read.Font, quint8('0'));

    // Wiped before the read, so the values compared below cannot be those left from the write.
    attribute = 0;
    text.clear();
    QCOMPARE(link.ExchangeParam(connection, KktMode::Read, 0, 1, 0, attribute, text, true),
             KktResult::Done);
    QCOMPARE(text, u"КАССИР"_s);
    QCOMPARE(attribute, quint8('1'));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void LinkEndToEndTest::faultGivesItsResult_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<qint32>("timeoutMs");
    QTest::addColumn<quint8>("result");
    QTest::addColumn<int>("requests");
    QTest::addColumn<qint64>("atLeastMs");

    // A busy answer makes the link send the same command again, so one busy answer means two
    // requests.
    QTest::newRow("busy, then done")
        << QStringList{u"--busy"_s, u"1"_s} << kTimeoutMs << quint8(0) << 2 << qint64(0);
    QTest::newRow("busy 20, then done")
        << QStringList{u"--busy"_s, u"1"_s, u"--busy-status"_s, u"20"_s} << kTimeoutMs << quint8(0)
        << 2 << qint64(0);
    // Ten sends are the limit: nine busy answers still leave one send that succeeds. With ten, as
    // in the next row, the caller gets the last busy status, 22, and no eleventh request goes out.
    QTest::newRow("nine busy, done at the tenth send")
        << QStringList{u"--busy"_s, u"9"_s} << kTimeoutMs << quint8(0) << 10 << qint64(0);
    QTest::newRow("ten busy") << QStringList{u"--busy"_s, u"10"_s, u"--busy-status"_s, u"22"_s}
                              << kTimeoutMs << quint8(22) << 10 << qint64(0);
    // Silence is result 2 after the full time-out. It is not retried, unlike a busy answer.
    QTest::newRow("silent") << QStringList{u"--silent"_s} << kShortTimeoutMs << quint8(2) << 1
                            << qint64(kShortTimeoutMs);
    QTest::newRow("bad checksum, no retry")
        << QStringList{u"--bad-checksum"_s} << kTimeoutMs << quint8(3) << 1 << qint64(0);
    // The checksum is judged before the status: a damaged busy answer gives result 3 at once
    // instead of another send.
    QTest::newRow("bad checksum on a busy answer, no retry")
        << QStringList{u"--busy"_s, u"1"_s, u"--bad-checksum"_s} << kTimeoutMs << quint8(3) << 1
        << qint64(0);
    // The link cannot tell a short answer from one still arriving, so it waits out the time-out
    // and then accepts what came, including its status.
    QTest::newRow("short answer, taken after the time-out")
        << QStringList{u"--short-answer"_s} << kShortTimeoutMs << quint8(0) << 1
        << qint64(kShortTimeoutMs);
    QTest::newRow("short answer with an error status")
        << QStringList{u"--short-answer"_s, u"--status"_s, u"7"_s} << kShortTimeoutMs << quint8(7)
        << 1 << qint64(kShortTimeoutMs);
    QTest::newRow("status 7") << QStringList{u"--status"_s, u"7"_s} << kTimeoutMs << quint8(7) << 1
                              << qint64(0);
    QTest::newRow("split answer") << QStringList{u"--split"_s, u"100"_s} << kTimeoutMs << quint8(0)
                                  << 1 << qint64(100);
    QTest::newRow("delay within the time-out")
        << QStringList{u"--delay"_s, u"200"_s} << kTimeoutMs << quint8(0) << 1 << qint64(200);
    // The answer would come at 600 ms, but the link gives up at 300 ms and reports it like
    // silence.
    QTest::newRow("delay beyond the time-out")
        << QStringList{u"--delay"_s, u"600"_s} << kShortTimeoutMs << quint8(2) << 1
        << qint64(kShortTimeoutMs);
    // 11 request bytes and 31 answer bytes of 10 bits at 1200 baud: 350 ms.
    QTest::newRow("1200 baud") << QStringList{u"--baud"_s, u"1200"_s} << kTimeoutMs << quint8(0)
                               << 1 << qint64(350);
}

// Runs one link check against kktsim started with the row's fault options, then checks the result,
// the least time it took and the number of requests.
void LinkEndToEndTest::faultGivesItsResult()
{
    QFETCH(QStringList, options);
    QFETCH(qint32, timeoutMs);
    QFETCH(quint8, result);
    QFETCH(int, requests);
    QFETCH(qint64, atLeastMs);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(options), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);

    // Started after kktsim is up, so its start-up time cannot help a row reach its lower bound.
    // There is no upper bound, which a loaded machine could break.
    QElapsedTimer elapsed;
    elapsed.start();
    TKktLinkAnswer answer;
    QCOMPARE(link.CheckKktLink(connectionTo(sim, timeoutMs), answer), result);
    QVERIFY2(elapsed.elapsed() >= atLeastMs, qPrintable(QString::number(elapsed.elapsed())));
    // Without an answer kktsim may trace the request a moment later.
    QTRY_COMPARE(sim.rxFrames().size(), requests);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    // Counted again after kktsim has ended, so a surplus request traced late is noticed too.
    QCOMPARE(sim.rxFrames().size(), requests);
}

void LinkEndToEndTest::errorInTheMiddleOfARangeStopsThere()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // kktsim answers normally twice and gives status 9 from the third request on.
    QVERIFY2(sim.start({u"--status"_s, u"9"_s, u"--status-from"_s, u"3"_s}),
             qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    const KktConnection connection = connectionTo(sim);

    // A caller writing a range stops at the first result that is not 0.
    QList<quint8> results;
    for (quint16 number = 1; number <= 5; ++number) {
        TKktGoodsItem item{number, '0', u"Товар"_s, u"0"_s, u"100"_s, 1};
        results.append(link.ExchangeGoodsItem(connection, KktMode::Write, item));
        if (results.constLast() != KktResult::Done)
            break;
    }
    QCOMPARE(results, (QList<quint8>{0, 0, 9}));
    // Items 4 and 5 never reached the line; an error status is not retried either, or there would
    // be more than three frames.
    QCOMPARE(sim.rxFrames().size(), 3);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void LinkEndToEndTest::portThatCannotOpenSendsNothing_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<bool>("heldByAnother");

    QTest::newRow("COM name without a link or device") << u"COM98"_s << false;
    QTest::newRow("link to a missing device") << u"COM97"_s << false;
    QTest::newRow("empty name") << QString() << false;
    QTest::newRow("device path that does not exist") << u"/nonexistent/ttyUSB0"_s << false;
    // The port name is empty here only as a filler: the test puts in the simulator's COM name once
    // it is known.
    QTest::newRow("kktsim's port held by another program") << QString() << true;
}

void LinkEndToEndTest::portThatCannotOpenSendsNothing()
{
    QFETCH(QString, portName);
    QFETCH(bool, heldByAnother);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The link is created although its target does not exist, which gives a COM name that is found
    // but leads nowhere. COM98 gets no link at all.
    QVERIFY(QFile::link(u"/nonexistent/ttyUSB7"_s, sim.programDir() + u"/ports/COM97"_s));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    KktConnection connection = connectionTo(sim);
    connection.PortName = portName;

    // Naming the port here does not open it; only the row with another program does that, and then
    // holds it until the test ends.
    QSerialPort holder(sim.linkPath());
    if (heldByAnother) {
        QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
        connection.PortName = sim.comName();
    }

    TKktLinkAnswer answer;
    QCOMPARE(link.CheckKktLink(connection, answer), KktResult::PortFailed);
    // A second kind of command shows that the refusal does not depend on which command is sent.
    TKktGoodsItem item{1, '0', u"A"_s, u"1"_s, u"1"_s, 0};
    QCOMPARE(link.ExchangeGoodsItem(connection, KktMode::Write, item), KktResult::PortFailed);
    // Stopped before the trace is compared, so a request that arrived late would still be in it.
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    QCOMPARE(sim.rxFrames(), QList<QByteArray>());
}

void LinkEndToEndTest::portIsFreeBetweenCommands()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    const KktConnection connection = connectionTo(sim);

    TKktLinkAnswer answer;
    QCOMPARE(link.CheckKktLink(connection, answer), KktResult::Done);
    {
        // The inner block closes this port before the second check; left open, it would make that
        // check fail with PortFailed.
        QSerialPort other(sim.linkPath());
        QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    }
    QCOMPARE(link.CheckKktLink(connection, answer), KktResult::Done);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// The tests need an event loop but no display, so this main creates a QCoreApplication.
QTEST_GUILESS_MAIN(LinkEndToEndTest)
#include "tst_link_e2e.moc"
