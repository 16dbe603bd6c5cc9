// SPDX-License-Identifier: GPL-3.0-or-later
// The system's serial devices found from a /dev and a /sys/class/tty tree made
// as the kernel lays them out: stable by-id names first, adapters by path,
// only the UARTs that are there, and USB descriptions only when asked for.

#include "link/SystemSerialDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Missing parent directories are made first, because opening a QFile does not create them. The
// added newline matches how sysfs attributes end, and it also means that empty text still writes
// one byte and passes the check for more than zero.
bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text + '\n') > 0;
}

} // namespace

// One tree is built before the first row and both rows only read it, so a row may not depend on
// changes made by another.
class TestSystemSerialDevices final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void devicesUnderTheirOwnNames_data();
    void devicesUnderTheirOwnNames();

private:
    QString dev(const QString& name) const { return m_root.filePath(u"dev/"_s + name); }

    // The directory and all in it are deleted when the test object goes.
    QTemporaryDir m_root;
};

void TestSystemSerialDevices::initTestCase()
{
    QVERIFY(m_root.isValid());
    // All six nodes exist under dev, but only four may be listed: tty5 and ttyS1 are there to be
    // left out.
    for (const QString& node : {u"ttyUSB0"_s, u"ttyUSB1"_s, u"ttyACM0"_s, u"ttyS0"_s, u"ttyS1"_s,
                                u"tty5"_s})
        QVERIFY(writeText(dev(node), {}));
    QVERIFY(QDir().mkpath(dev(u"serial/by-id"_s)));
    // A relative target is resolved from the link's own directory: dev/serial/by-id/../../ttyUSB1
    // comes out as dev/ttyUSB1, the device the test expects for this name.
    QVERIFY(QFile::link(u"../../ttyUSB1"_s,
                        dev(u"serial/by-id/usb-Prolific_USB-Serial-if00-port0"_s)));

    // ttyS0 is a UART that is there, ttyS1 only a place for one.
    const QString tty = m_root.filePath(u"sys/class/tty/"_s);
    // Both ttyS nodes look the same under dev, so this type file is what tells them apart.
    QVERIFY(writeText(tty + u"ttyS0/type"_s, "4"));
    QVERIFY(writeText(tty + u"ttyS1/type"_s, "0"));
    // ttyUSB1's terminal sits in an interface of a USB device.
    const QString usb = m_root.filePath(u"sys/devices/usb1/1-1/"_s);
    // The ids are hexadecimal digits without a prefix, as in sysfs: "067b" has to come back as
    // 0x067b.
    QVERIFY(writeText(usb + u"idVendor"_s, "067b"));
    QVERIFY(writeText(usb + u"idProduct"_s, "2303"));
    QVERIFY(writeText(usb + u"product"_s, "USB-Serial Controller"));
    QVERIFY(writeText(usb + u"manufacturer"_s, "Prolific Technology Inc."));
    // The USB attributes lie in 1-1, two directories above this one, so a reader that follows the
    // device link has to climb to find them.
    QVERIFY(QDir().mkpath(usb + u"1-1:1.0/ttyUSB1"_s));
    QVERIFY(QDir().mkpath(tty + u"ttyUSB1"_s));
    QVERIFY(QFile::link(usb + u"1-1:1.0/ttyUSB1"_s, tty + u"ttyUSB1/device"_s));
}

void TestSystemSerialDevices::devicesUnderTheirOwnNames_data()
{
    QTest::addColumn<bool>("describe");
    QTest::newRow("names only") << false;
    QTest::newRow("described") << true;
}

void TestSystemSerialDevices::devicesUnderTheirOwnNames()
{
    QFETCH(bool, describe);
    const QList<ComPortInfo> ports =
        SystemSerialDevices(describe, m_root.filePath(u"dev"_s), m_root.filePath(u"sys/class/tty"_s));

    QStringList names;
    QStringList devices;
    for (const ComPortInfo& port : ports) {
        names.append(port.name);
        devices.append(port.device);
    }
    const QString stable = dev(u"serial/by-id/usb-Prolific_USB-Serial-if00-port0"_s);
    // The order counts as well as the content. ttyUSB1 appears once, under its by-id name, and not
    // again under its plain one.
    QCOMPARE(names, (QStringList{stable, dev(u"ttyACM0"_s), dev(u"ttyUSB0"_s), dev(u"ttyS0"_s)}));
    QCOMPARE(devices, (QStringList{dev(u"ttyUSB1"_s), dev(u"ttyACM0"_s), dev(u"ttyUSB0"_s),
                                   dev(u"ttyS0"_s)}));

    // The comparisons above leave the function on a mismatch, so the list is known to hold four
    // entries here.
    const ComPortInfo& adapter = ports.constFirst();
    QCOMPARE(adapter.description, describe ? u"USB-Serial Controller"_s : QString());
    QCOMPARE(adapter.manufacturer, describe ? u"Prolific Technology Inc."_s : QString());
    // An id that was not asked for is absent, not zero.
    QCOMPARE(adapter.usbVendorId, describe ? std::optional<quint16>(0x067b) : std::nullopt);
    QCOMPARE(adapter.usbProductId, describe ? std::optional<quint16>(0x2303) : std::nullopt);
    // In this tree only ttyUSB1 has a USB device behind it, so the others have nothing to tell in
    // either row.
    for (const ComPortInfo& port : ports.mid(1))
        QCOMPARE(port.platformText(), QString());
}

QTEST_APPLESS_MAIN(TestSystemSerialDevices)

#include "tst_systemserialdevices.moc"
