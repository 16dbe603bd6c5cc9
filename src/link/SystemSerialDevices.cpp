// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SystemSerialDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lists serial device nodes in three passes over the device folder: stable by-id links, USB
// terminals, then UARTs. Each pass feeds the same helper, which drops a device already listed, so
// the order of the passes decides which name a device keeps. Descriptions come from small sysfs
// text files, where an unreadable file simply counts as empty text.
QString sysfsText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine(256)).trimmed()
                                          : QString();
}

// Reads an id as hexadecimal: "0403" gives 1027, while empty text or a value above 0xFFFF gives no
// id.
std::optional<quint16> sysfsHex(const QString& path)
{
    bool isNumber = false;
    const uint value = sysfsText(path).toUInt(&isNumber, 16);
    return isNumber && value <= 0xFFFF ? std::optional<quint16>(quint16(value)) : std::nullopt;
}

// A /dev/ttyS node exists for every UART the driver could have; the kernel
// gives the ones that are there a type other than 0 (unknown).
bool realUart(const QDir& ttyClass, const QString& node)
{
    // A missing type file reads as empty and rules the node out, just as "0" does.
    const QString type = sysfsText(ttyClass.filePath(node + u"/type"_s));
    return !type.isEmpty() && type != u"0"_s;
}

// What the kernel knows of a USB adapter: the USB device above its terminal.
void describeDevice(const QDir& ttyClass, ComPortInfo& port)
{
    const QString node = QFileInfo(port.device).fileName();
    QDir usb(QFileInfo(ttyClass.filePath(node + u"/device"_s)).canonicalFilePath());
    // The ids sit on the USB device, above the interface: a ttyACM node usually needs one step up,
    // a ttyUSB node two.
    for (int up = 0; up < 3 && !usb.path().isEmpty() && !usb.exists(u"idVendor"_s); ++up)
        usb.setPath(QFileInfo(usb.path()).path());
    if (!usb.exists(u"idVendor"_s))
        return;
    port.description = sysfsText(usb.filePath(u"product"_s));
    port.manufacturer = sysfsText(usb.filePath(u"manufacturer"_s));
    port.usbVendorId = sysfsHex(usb.filePath(u"idVendor"_s));
    port.usbProductId = sysfsHex(usb.filePath(u"idProduct"_s));
}

} // namespace

QList<ComPortInfo> SystemSerialDevices(bool describe)
{
    return SystemSerialDevices(describe, u"/dev"_s, u"/sys/class/tty"_s);
}

QList<ComPortInfo> SystemSerialDevices(bool describe, const QString& devFolder,
                                       const QString& ttyClassFolder)
{
    QList<ComPortInfo> ports;
    const QDir dev(devFolder);
    const QDir ttyClass(ttyClassFolder);
    QSet<QString> named;
    const auto add = [&](const QString& name, const QString& device) {
        // The canonical path is empty for a dangling link, and the same for two links to one
        // device.
        if (device.isEmpty() || named.contains(device))
            return;
        named.insert(device);
        ComPortInfo port;
        port.name = name;
        port.device = device;
        if (describe)
            describeDevice(ttyClass, port);
        ports.append(port);
    };
    const QDir stable(dev.filePath(u"serial/by-id"_s));
    // Sorted by name, so of several links to one device the first in order names it.
    for (const QFileInfo& link : stable.entryInfoList(QDir::System | QDir::Files, QDir::Name))
        add(link.absoluteFilePath(), link.canonicalFilePath());
    const auto addNode = [&](const QString& node) {
        add(dev.filePath(node), QFileInfo(dev.filePath(node)).canonicalFilePath());
    };
    // An adapter already listed by its by-id link is dropped in add; only those without one appear
    // by path.
    for (const QString& node :
         dev.entryList({u"ttyUSB*"_s, u"ttyACM*"_s}, QDir::System | QDir::Files)) {
        addNode(node);
    }
    for (const QString& node : dev.entryList({u"ttyS*"_s}, QDir::System | QDir::Files)) {
        if (realUart(ttyClass, node))
            addNode(node);
    }
    return ports;
}
