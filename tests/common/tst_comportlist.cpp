// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ComPortList.h"
#include "common/SerialPortName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A pseudo-terminal: a real serial-like device that lives as long as the object.
class PseudoTerminal final
{
public:
    // Opens the controlling side of the pair and keeps it; the tests use the path of the other
    // side as their device.
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        // The other side can be opened only after grantpt and unlockpt. If a step fails the path
        // stays empty, which init() turns into a test failure. The name is copied at once, because
        // ptsname returns a shared buffer.
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    }
    // Closing this side ends the pair, so links to the device lead nowhere afterwards.
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    // A copy would close the same descriptor twice.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const QString& slavePath() const { return m_slavePath; }

private:
    int m_master = -1;
    QString m_slavePath;
};

// COM names lead the list in number order; device paths follow, ascending.
QStringList comNames(const QStringList& ports)
{
    QStringList names;
    for (const QString& port : ports) {
        // A device path has no COM number and gives nothing above zero, so it is left out.
        if (SerialPortName::ComNumber(port) > 0)
            names.append(port);
    }
    return names;
}

// A real UART at /dev/ttyS(n-1) is listed as COMn without a link.
bool uartReported(int comNumber)
{
    // COM numbers start at 1 and ttyS numbers at 0, so COM2 is looked for as /dev/ttyS1.
    const QString path = u"/dev/ttyS"_s + QString::number(comNumber - 1);
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    return std::any_of(ports.begin(), ports.end(),
                       [&](const QSerialPortInfo& port) { return port.systemLocation() == path; });
}

} // namespace

// Each test lays links named COMn in the ports folder of a fresh program folder, points them at
// one of two pseudo-terminals, and compares the lists made from that folder with what
// QSerialPortInfo reports. The machine's own ports appear in the lists too, so expected results
// either allow for them or are worked out from the same report.
class TestComPortList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void linkedPortsListed();
    void comNamesInNumberOrder();
    void busyPortListed();
    void reportedDevicesFollowByPath();
    void deviceReachedThroughLinkListedOnce();
    void entriesNameTheirDevices();
    void entriesCarryWhatThePlatformReports();
    void portPluggedInLaterAppears();
    void everyComPortListedDescribedWhereThere();
    void displayText_data();
    void displayText();

private:
    QString linkPort(int number, const QString& target);

    std::unique_ptr<QTemporaryDir> m_programDir;
    // The two terminals live as long as the test object and are shared by the tests; only the
    // folder with the links is new each time.
    PseudoTerminal m_first;
    PseudoTerminal m_second;
};

void TestComPortList::init()
{
    // Replacing the folder drops the links of the test before, so no COM name carries over.
    m_programDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programDir->isValid());
    QVERIFY(QDir(m_programDir->path()).mkdir(u"ports"_s));
    QVERIFY(!m_first.slavePath().isEmpty());
    QVERIFY(!m_second.slavePath().isEmpty());
}

QString TestComPortList::linkPort(int number, const QString& target)
{
    const QString name = u"COM"_s + QString::number(number);
    const QString link = SerialPortName::PortsFolder(m_programDir->path()) + u'/' + name;
    // An empty result means that the link could not be made or that the name does not resolve to
    // it. Callers check for that, so a bad setup is not mistaken for a port missing from the list.
    if (!QFile::link(target, link) ||
        SerialPortName::DevicePath(name, m_programDir->path()) != link)
        return {};
    return link;
}

void TestComPortList::linkedPortsListed()
{
    QVERIFY(!linkPort(1, m_first.slavePath()).isEmpty());
    QVERIFY(!linkPort(3, m_second.slavePath()).isEmpty());
    // A link whose device is gone is no port.
    QVERIFY(!linkPort(5, m_programDir->filePath(u"unplugged"_s)).isEmpty());

    const QStringList ports = EnumComPorts(m_programDir->path());
    // At least two, not exactly two, since the machine may add ports of its own.
    QVERIFY2(ports.size() >= 2, qPrintable(ports.join(u' ')));
    QCOMPARE(ports.mid(0, 1), QStringList{u"COM1"_s});
    QVERIFY(ports.contains(u"COM3"_s));
    // COM2 has no link here, so it may appear only where the machine has a UART at /dev/ttyS1.
    QCOMPARE(ports.contains(u"COM2"_s), uartReported(2));
    QVERIFY(!ports.contains(u"COM5"_s));
    // The terminal is already listed as COM1 and must not appear a second time under its path.
    QVERIFY(!ports.contains(m_first.slavePath()));
}

void TestComPortList::comNamesInNumberOrder()
{
    // The numbers are given out of order and with different lengths: sorted as text, COM10 would
    // come before COM2. All four lead to one device, and each name is still listed.
    for (int number : {10, 2, 99, 21})
        QVERIFY(!linkPort(number, m_first.slavePath()).isEmpty());

    const QStringList ports = EnumComPorts(m_programDir->path());
    const QStringList names = comNames(ports);
    // If a device path stood among the COM names, the head of the list would differ from the
    // filtered names.
    QCOMPARE(ports.mid(0, names.size()), names);
    // Strictly less, so a name listed twice fails as well.
    for (qsizetype i = 1; i < names.size(); ++i)
        QVERIFY(SerialPortName::ComNumber(names[i - 1]) < SerialPortName::ComNumber(names[i]));
    for (const QString& name : {u"COM2"_s, u"COM10"_s, u"COM21"_s, u"COM99"_s})
        QVERIFY2(names.contains(name), qPrintable(name));
    // Only COM1 … COM99 are probed.
    QVERIFY(!linkPort(100, m_first.slavePath()).isEmpty());
    // The link for COM100 was made and does resolve, so its absence comes from the range of the
    // listing and not from the name.
    QVERIFY(!EnumComPorts(m_programDir->path()).contains(u"COM100"_s));
}

void TestComPortList::busyPortListed()
{
    const QString link = linkPort(4, m_second.slavePath());
    QVERIFY(!link.isEmpty());
    QSerialPort holder;
    holder.setPortName(link);
    // The port stays open until the end of the test, so the listing below is made while it is
    // busy.
    QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));

    // Another program cannot have the port now, yet it is there.
    QSerialPort other;
    other.setPortName(link);
    // Proves that the port is really taken; otherwise the next check would say nothing about busy
    // ports.
    QVERIFY(!other.open(QIODevice::ReadWrite));
    QVERIFY(EnumComPorts(m_programDir->path()).contains(u"COM4"_s));
}

void TestComPortList::reportedDevicesFollowByPath()
{
    QStringList expected;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        // The prefix /dev/ttyS is nine characters long, so for /dev/ttyS4 the rest is 4 and the
        // port is COM5.
        const int uartCom = port.systemLocation().startsWith(u"/dev/ttyS"_s)
                                ? port.systemLocation().sliced(9).toInt() + 1
                                : 0;
        // A UART within COM1 to COM99 is listed by its COM name and is not expected here.
        // /dev/ttyS99 would be number 100 and so is expected by its path.
        if (uartCom < 1 || uartCom > 99)
            expected.append(port.systemLocation());
    }
    const QStringList ports = EnumComPorts(m_programDir->path());
    // The COM names lead the list, so whatever follows them is the devices' part.
    const QStringList paths = ports.mid(comNames(ports).size());
    // Equal sizes together with the check that each expected path is present rule out extra
    // entries, without fixing the order.
    QCOMPARE(paths.size(), expected.size());
    for (const QString& path : expected)
        QVERIFY2(paths.contains(path), qPrintable(path));
    for (const QString& path : paths)
        QVERIFY2(path.startsWith(u'/'), qPrintable(path));
}

void TestComPortList::deviceReachedThroughLinkListedOnce()
{
    const QList<QSerialPortInfo> reported = QSerialPortInfo::availablePorts();
    if (reported.isEmpty())
        QSKIP("This machine reports no serial device");
    // A device the platform reports is needed here, because a pseudo-terminal might not be listed
    // by its path in any case.
    const QString device = reported.back().systemLocation();
    QVERIFY(!linkPort(7, device).isEmpty());

    const QStringList ports = EnumComPorts(m_programDir->path());
    QVERIFY(ports.contains(u"COM7"_s));
    // The link's name replaces the device's own path, so the user does not see one device twice.
    QVERIFY(!ports.contains(device));
}

void TestComPortList::entriesNameTheirDevices()
{
    QVERIFY(!linkPort(2, m_first.slavePath()).isEmpty());
    QVERIFY(!linkPort(6, m_second.slavePath()).isEmpty());

    const QList<ComPortInfo> ports = ListComPorts(m_programDir->path());
    QStringList names;
    for (const ComPortInfo& port : ports)
        names.append(port.name);
    // Both functions must give the same names in the same order; the test of the full list counts
    // on this when it cuts one list by the length of the other.
    QCOMPARE(names, EnumComPorts(m_programDir->path()));

    const auto entry = [&](const QString& name) {
        const auto found = std::find_if(ports.begin(), ports.end(),
                                        [&](const ComPortInfo& port) { return port.name == name; });
        // A name that is not found gives an empty entry, so the comparison fails cleanly instead
        // of reading past the end.
        return found == ports.end() ? ComPortInfo{} : *found;
    };
    // The device is where the link ends, not the link itself.
    QCOMPARE(entry(u"COM2"_s).device, QFileInfo(m_first.slavePath()).canonicalFilePath());
    QCOMPARE(entry(u"COM6"_s).device, QFileInfo(m_second.slavePath()).canonicalFilePath());
    QCOMPARE(entry(u"COM6"_s).displayText(),
             u"COM6 — "_s + QFileInfo(m_second.slavePath()).canonicalFilePath());
}

void TestComPortList::entriesCarryWhatThePlatformReports()
{
    const QList<QSerialPortInfo> reported = QSerialPortInfo::availablePorts();
    if (reported.isEmpty())
        QSKIP("This machine reports no serial device");
    const QList<ComPortInfo> ports = ListComPorts(m_programDir->path());
    for (const QSerialPortInfo& info : reported) {
        // Entries hold the resolved path, so the reported location is resolved too before the two
        // are compared.
        const QString device = QFileInfo(info.systemLocation()).canonicalFilePath();
        const auto found = std::find_if(ports.begin(), ports.end(), [&](const ComPortInfo& port) {
            return port.device == device;
        });
        QVERIFY2(found != ports.end(), qPrintable(device));
        QCOMPARE(found->description, info.description());
        QCOMPARE(found->manufacturer, info.manufacturer());
        // An identifier the platform does not know stays unset, which keeps it apart from an
        // identifier of zero.
        QCOMPARE(found->usbVendorId.has_value(), info.hasVendorIdentifier());
        QCOMPARE(found->usbProductId.has_value(), info.hasProductIdentifier());
        // The value may be read only when it is set; the check above has already compared its
        // presence.
        if (found->usbVendorId)
            QCOMPARE(*found->usbVendorId, info.vendorIdentifier());
    }
}

void TestComPortList::portPluggedInLaterAppears()
{
    // Makes the list anew at each call, so the checks below would catch a list kept from an
    // earlier call.
    const auto names = [&] {
        QStringList listed;
        for (const ComPortInfo& port : ListComPorts(m_programDir->path()))
            listed.append(port.name);
        return listed;
    };
    QVERIFY(!names().contains(u"COM8"_s));
    QVERIFY(!linkPort(8, m_first.slavePath()).isEmpty());
    QVERIFY(names().contains(u"COM8"_s));
    // Removes the link and not the terminal it leads to, as when a port is taken away while the
    // device lives on.
    QVERIFY(QFile::remove(SerialPortName::PortsFolder(m_programDir->path()) + u"/COM8"_s));
    QVERIFY(!names().contains(u"COM8"_s));
}

// The scanner's list: COM1 … COM99 always, those that are there with their
// device, then the devices known by their own names.
void TestComPortList::everyComPortListedDescribedWhereThere()
{
    QVERIFY(!linkPort(4, m_first.slavePath()).isEmpty());
    // This link leads nowhere, so COM7 must be shown as if it had no link.
    QVERIFY(!linkPort(7, m_programDir->filePath(u"unplugged"_s)).isEmpty());

    const QList<ComPortInfo> every = ListEveryComPort(m_programDir->path());
    const QList<ComPortInfo> present = ListComPorts(m_programDir->path());

    // Drops the COM names from the front and keeps the devices known by path.
    const QList<ComPortInfo> devices = present.mid(comNames(EnumComPorts(m_programDir->path())).size());
    QCOMPARE(every.size(), 99 + devices.size());
    // Indices 0 to 98 belong to COM1 to COM99, so the first device stands at 99.
    for (int index = 0; index < devices.size(); ++index)
        QCOMPARE(every[99 + index].displayText(), devices[index].displayText());
    for (int number = 1; number <= 99; ++number) {
        const ComPortInfo& port = every[number - 1];
        QCOMPARE(port.name, u"COM"_s + QString::number(number));
        const auto there =
            std::find_if(present.begin(), present.end(),
                         [&](const ComPortInfo& each) { return each.name == port.name; });
        // A port that is there has the same text as in the shorter list; one that is not shows its
        // bare name.
        QCOMPARE(port.displayText(), there == present.end() ? port.name : there->displayText());
    }
    // Index 3 is COM4, as the list starts at COM1.
    QCOMPARE(every[3].displayText(),
             u"COM4 — "_s + QFileInfo(m_first.slavePath()).canonicalFilePath());
    QCOMPARE(every[6].displayText(), u"COM7"_s);
}

void TestComPortList::displayText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("manufacturer");
    // Identifiers are int here so that -1 can mean none; zero would be a valid 16-bit value.
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("expected");

    QTest::newRow("usb adapter")
        << u"COM5"_s << u"/dev/ttyUSB0"_s << u"Prolific USB-Serial"_s << u"Prolific"_s << 0x067b
        << 0x2303 << u"COM5 — /dev/ttyUSB0, Prolific USB-Serial (USB 067b:2303)"_s;
    // With no description the manufacturer takes its place; in the row above, where both are
    // known, only the description is shown.
    QTest::newRow("manufacturer when no description")
        << u"COM7"_s << u"/dev/ttyACM0"_s << QString() << u"FTDI"_s << -1 << -1
        << u"COM7 — /dev/ttyACM0, FTDI"_s;
    // A device equal to the name is not repeated, and an unknown product is shown as a question
    // mark. The vendor is written with four hexadecimal digits, so 0x0403 keeps its leading zero.
    QTest::newRow("only the ids") << u"COM3"_s << u"COM3"_s << QString() << QString() << 0x0403
                                  << -1 << u"COM3 — USB 0403:?"_s;
    QTest::newRow("nothing known") << u"COM1"_s << u"COM1"_s << QString() << QString() << -1 << -1
                                   << u"COM1"_s;
    QTest::newRow("device path as its own name")
        << u"/dev/ttyUSB3"_s << u"/dev/ttyUSB3"_s << u"CP2102"_s << QString() << -1 << -1
        << u"/dev/ttyUSB3 — CP2102"_s;
}

void TestComPortList::displayText()
{
    QFETCH(QString, name);
    QFETCH(QString, device);
    QFETCH(QString, description);
    QFETCH(QString, manufacturer);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, expected);

    ComPortInfo port;
    port.name = name;
    port.device = device;
    port.description = description;
    port.manufacturer = manufacturer;
    // A negative number leaves the optional field unset, as for a port without USB identifiers.
    if (vendor >= 0)
        port.usbVendorId = quint16(vendor);
    if (product >= 0)
        port.usbProductId = quint16(product);
    QCOMPARE(port.displayText(), expected);
}

// Nothing here uses widgets, so an application without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(TestComPortList)
#include "tst_comportlist.moc"
