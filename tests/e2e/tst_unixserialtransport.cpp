// SPDX-License-Identifier: GPL-3.0-or-later
// The Unix register transport on kktsim's pseudo-terminal: who else may open
// the port while a command holds it, what a port that cannot open reports, and
// the line settings it leaves on the device.

#include "KktSimProcess.h"
#include "link/KktLink.h"
#include "link/SerialLine.h"
#include "link/UnixSerialTransport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Opens UnixSerialTransport on the port of a kktsim started for each test and compares what other
// users of the device see with what the transport reports. Exclusion is tried in both directions,
// against a second transport and against the scanner's serial line. A second descriptor, opened
// before the transport takes the port, spoils the terminal settings and then reads what the
// transport made of them. Commands sent through KktLink confirm the same at the level of whole
// frames, and the last test times the purge.
constexpr qint32 kTimeoutMs = 1000;

// A second descriptor on the device, for looking at its terminal settings.
class DeviceView final
{
public:
    // O_NOCTTY keeps the device from becoming the test's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier signal.
    explicit DeviceView(const QString& path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~DeviceView()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // The object owns its descriptor; a copy would close the same number a second time.
    DeviceView(const DeviceView&) = delete;
    DeviceView& operator=(const DeviceView&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // Terminal settings belong to the device, not to a descriptor, so this shows changes made
    // through the transport's own descriptor. They are read afresh at each call.
    termios settings() const
    {
        termios line{};
        ::tcgetattr(m_descriptor, &line);
        return line;
    }
    // TCSANOW makes the change at once, without waiting for pending output.
    bool apply(const termios& line) const { return ::tcsetattr(m_descriptor, TCSANOW, &line) == 0; }

private:
    int m_descriptor;
};

} // namespace

class UnixSerialTransportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portHeldByACommandRefusesOthers_data();
    void portHeldByACommandRefusesOthers();
    void portHeldByTheScannerRefusesCommands();
    void failedOpenNamesTheReason_data();
    void failedOpenNamesTheReason();
    void openSetsTheRegisterLine_data();
    void openSetsTheRegisterLine();
    void purgeWaitsForTheLineToSettle();
};

void UnixSerialTransportTest::portHeldByACommandRefusesOthers_data()
{
    QTest::addColumn<bool>("secondIsScanner");
    QTest::newRow("a second register transport") << false;
    QTest::newRow("the scanner's serial line") << true;
}

// The first transport holds the port while a second user tries it, and the same attempt is
// repeated after the close. The second success shows that the refusal came from the holder and not
// from the name or the speed.
void UnixSerialTransportTest::portHeldByACommandRefusesOthers()
{
    QFETCH(bool, secondIsScanner);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    UnixSerialTransport holder(sim.programDir());
    QVERIFY2(holder.open(sim.comName(), 115200, kTimeoutMs), qPrintable(holder.errorString()));

    UnixSerialTransport secondTransport(sim.programDir());
    QSerialPort scannerPort;
    // Captures by reference, so both calls work on the same second user and the later one also
    // shows that a refused object can be used again.
    const auto openSecond = [&] {
        if (secondIsScanner) {
            return OpenSerialLine(scannerPort, sim.comName(), sim.programDir(), 9600,
                                  QIODevice::ReadOnly);
        }
        return secondTransport.open(sim.comName(), 115200, kTimeoutMs);
    };
    QVERIFY(!openSecond());
    QVERIFY(!scannerPort.isOpen());
    if (!secondIsScanner) {
        // The message names the COM link the port was opened by, not the device behind it. The
        // reason comes from qt_error_string because its wording depends on the system.
        QCOMPARE(secondTransport.errorString(),
                 u"%1: %2"_s.arg(sim.linkPath(), qt_error_string(EBUSY)));
    }

    // Closing gives the port back; the holder's lock goes with its descriptor.
    holder.close();
    QVERIFY(openSecond());
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void UnixSerialTransportTest::portHeldByTheScannerRefusesCommands()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QSerialPort scannerPort;
    QVERIFY(OpenSerialLine(scannerPort, sim.comName(), sim.programDir(), 9600,
                           QIODevice::ReadOnly));

    UnixSerialTransport transport(sim.programDir());
    KktLink link(transport);
    KktConnection connection;
    connection.PortName = sim.comName();
    connection.TimeOut = kTimeoutMs;
    TKktLinkAnswer answer;
    // The link opens the transport itself for the command, so the refusal comes out as PortFailed
    // and the reason stays readable in the transport.
    QCOMPARE(link.CheckKktLink(connection, answer), KktResult::PortFailed);
    QCOMPARE(transport.errorString(), u"%1: %2"_s.arg(sim.linkPath(), qt_error_string(EBUSY)));

    scannerPort.close();
    QCOMPARE(link.CheckKktLink(connection, answer), KktResult::Done);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    // Two commands were given but one frame arrived: the refused one sent nothing.
    QCOMPARE(sim.rxFrames().size(), 1);
}

void UnixSerialTransportTest::failedOpenNamesTheReason_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<qint32>("speed");
    // A path starting with "ports/" is relative to the simulator's program folder, which is not
    // known until the test has started it.
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("reason");

    const QString missing = qt_error_string(ENOENT);
    QTest::newRow("link to a missing device")
        << u"COM97"_s << 19200 << u"ports/COM97"_s << missing;
    QTest::newRow("device path that does not exist")
        << u"/nonexistent/ttyUSB0"_s << 19200 << u"/nonexistent/ttyUSB0"_s << missing;
    QTest::newRow("a file, not a terminal")
        << u"COM96"_s << 19200 << u"ports/COM96"_s << qt_error_string(ENOTTY);
    // The port is the same plain file as in the row above, so the speed must be reported ahead of
    // the file not being a terminal.
    QTest::newRow("a speed the system has not")
        << u"COM96"_s << 14400 << u"ports/COM96"_s
        << u"скорость 14400 бод не поддерживается системой"_s;
    // With no port name there is no path to show, and the message is the reason alone.
    QTest::newRow("no name") << QString() << 19200 << QString() << u"порт не задан"_s;
}

void UnixSerialTransportTest::failedOpenNamesTheReason()
{
    QFETCH(QString, portName);
    QFETCH(qint32, speed);
    QFETCH(QString, device);
    QFETCH(QString, reason);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QString ports = sim.programDir() + u"/ports/"_s;
    QVERIFY(QFile::link(u"/nonexistent/ttyUSB7"_s, ports + u"COM97"_s));
    QFile plainFile(ports + u"COM96"_s);
    // Opening for writing creates the file; it stays empty, since only its not being a terminal
    // matters.
    QVERIFY(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    UnixSerialTransport transport(sim.programDir());
    QVERIFY(!transport.open(portName, speed, kTimeoutMs));
    const QString devicePath = device.startsWith(u"ports/"_s) ? sim.programDir() + u'/' + device
                                                             : device;
    QCOMPARE(transport.errorString(),
             devicePath.isEmpty() ? reason : u"%1: %2"_s.arg(devicePath, reason));

    // A failed open holds nothing: the register's port opens as usual afterwards.
    QVERIFY2(transport.open(sim.comName(), 19200, kTimeoutMs), qPrintable(transport.errorString()));
    // A successful open also clears the message of the failure before it.
    QVERIFY(transport.errorString().isEmpty());
    transport.close();
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void UnixSerialTransportTest::openSetsTheRegisterLine_data()
{
    QTest::addColumn<qint32>("speed");
    // The B constants are codes, which need not equal the speed in baud. The casts give them the
    // exact type of the column.
    QTest::addColumn<speed_t>("code");
    QTest::newRow("1200") << 1200 << speed_t(B1200);
    QTest::newRow("19200") << 19200 << speed_t(B19200);
    QTest::newRow("115200") << 115200 << speed_t(B115200);
}

// Spoils the settings, opens the transport and checks each spoiled one, then spoils them again and
// passes control bytes through a whole write and read.
void UnixSerialTransportTest::openSetsTheRegisterLine()
{
    QFETCH(qint32, speed);
    QFETCH(speed_t, code);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    DeviceView view(sim.linkPath());
    QVERIFY(view.isOpen());
    // A terminal as another program may leave it: text mode, 7 bits, even
    // parity, two stop bits, XON/XOFF and RTS/CTS.
    termios cooked = view.settings();
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_iflag |= ICRNL | IXON | IXOFF;
    cooked.c_oflag |= OPOST | ONLCR;
    // The character size is a field of several bits, so it is cleared before CS7 is put in; adding
    // the bits alone could leave another size. The speed of 4800 set next is in none of the rows,
    // so an open that kept it would be noticed.
    cooked.c_cflag = (cooked.c_cflag & ~tcflag_t(CSIZE)) | CS7 | PARENB | CSTOPB | CRTSCTS;
    ::cfsetispeed(&cooked, B4800);
    ::cfsetospeed(&cooked, B4800);
    QVERIFY(view.apply(cooked));

    UnixSerialTransport transport(sim.programDir());
    QVERIFY2(transport.open(sim.comName(), speed, kTimeoutMs), qPrintable(transport.errorString()));
    const termios line = view.settings();
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    QCOMPARE(line.c_iflag & (ICRNL | IXON | IXOFF), tcflag_t(0));
    QCOMPARE(line.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(::cfgetospeed(&line), code);
    QCOMPARE(::cfgetispeed(&line), code);
    transport.close();

    // Bytes that text mode would change or swallow (CR, XON, XOFF) pass both ways.
    KktLink link(transport);
    KktConnection connection;
    connection.PortName = sim.comName();
    connection.Speed = speed;
    connection.TimeOut = kTimeoutMs;
    // The open above has already put the line right, so the text mode is set again; the commands
    // must then correct it by themselves.
    QVERIFY(view.apply(cooked));
    quint8 attribute = '0';
    QString text = u"\r\x11\x13\n"_s;
    // Sent without conversion, so the four control characters reach the line as they are.
    QCOMPARE(link.ExchangeParam(connection, KktMode::Write, 1, 1, 1, attribute, text, false),
             KktResult::Done);
    QString readBack;
    QCOMPARE(link.ExchangeParam(connection, KktMode::Read, 1, 1, 1, attribute, readBack, false),
             KktResult::Done);
    const QList<QByteArray> requests = sim.rxFrames();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].mid(13, 4), QByteArray("\r\x11\x13\n"));
    const TKktFrame& answer = link.Frame();
    // Compares the last answer as the link received it with the frame kktsim sent, so a byte
    // changed or lost on the way back shows up.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(answer.Data.data()), answer.Count),
             sim.txFrames().constLast());
    // Makes sure that the answer just compared did contain the control bytes.
    QVERIFY(sim.txFrames().constLast().contains("\r\x11\x13\n"));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// The register needs 1 ms of quiet after a purge; the wait ends by the clock,
// not by the sleep, so it must never come out shorter.
void UnixSerialTransportTest::purgeWaitsForTheLineToSettle()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    UnixSerialTransport transport(sim.programDir());
    QVERIFY2(transport.open(sim.comName(), 115200, kTimeoutMs), qPrintable(transport.errorString()));
    constexpr qint64 kSettleNs = 1'000'000;
    // Repeated because a wait that ends early may do so only now and then. The clock starts right
    // before each purge, so the time measured includes the purge itself.
    for (int purge = 0; purge < 50; ++purge) {
        QElapsedTimer timer;
        timer.start();
        transport.purge();
        const qint64 waitedNs = timer.nsecsElapsed();
        QVERIFY2(waitedNs >= kSettleNs, qPrintable(u"purge %1 waited %2 ns"_s.arg(purge).arg(waitedNs)));
    }
}

QTEST_GUILESS_MAIN(UnixSerialTransportTest)
#include "tst_unixserialtransport.moc"
