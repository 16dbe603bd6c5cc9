#include "link/ComPortList.h"

#include "common/SerialPortName.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLastProbedCom = 99;

// One name for one device, whatever way leads to it.
QString deviceIdentity(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUpper();
#else
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
#endif
}

// Whether the device a COM name maps to is there. A busy port counts.
bool comDevicePresent(const QString& devicePath, const QString& programDir,
                      const QSet<QString>& reportedDevices)
{
#ifdef Q_OS_WIN
    Q_UNUSED(programDir);
    Q_UNUSED(reportedDevices);
    const HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(devicePath.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() != ERROR_FILE_NOT_FOUND;
    CloseHandle(handle);
    return true;
#else
    if (!QFileInfo::exists(devicePath))
        return false;
    // A link in ports/ is the technician's own mapping; a /dev/ttyS node exists
    // for every possible UART, so it counts only when a real one answers to it.
    const bool throughLink = devicePath.startsWith(SerialPortName::PortsFolder(programDir) + u'/');
    return throughLink || reportedDevices.contains(deviceIdentity(devicePath));
#endif
}

// The name the list shows for a device the platform reports.
QString listedName(const QSerialPortInfo& port)
{
#ifdef Q_OS_WIN
    return port.portName();
#else
    return port.systemLocation();
#endif
}

// Orders /dev/ttyUSB2 before /dev/ttyUSB10.
bool namedBefore(const QString& left, const QString& right)
{
    const auto split = [](const QString& name) {
        qsizetype digits = name.size();
        while (digits > 0 && name[digits - 1].isDigit())
            --digits;
        const QStringView number = QStringView(name).sliced(digits);
        return std::make_tuple(QStringView(name).first(digits), number.size(), number);
    };
    return split(left) < split(right);
}

} // namespace

QStringList EnumComPorts(const QString& programDir)
{
    const QList<QSerialPortInfo> reported = QSerialPortInfo::availablePorts();
    QSet<QString> reportedDevices;
    for (const QSerialPortInfo& port : reported)
        reportedDevices.insert(deviceIdentity(port.systemLocation()));

    QStringList ports;
    QSet<QString> listedDevices;
    for (int number = 1; number <= kLastProbedCom; ++number) {
        const QString name = u"COM"_s + QString::number(number);
        const QString device = SerialPortName::DevicePath(name, programDir);
        if (!comDevicePresent(device, programDir, reportedDevices))
            continue;
        ports.append(name);
        listedDevices.insert(deviceIdentity(device));
    }

    QStringList others;
    for (const QSerialPortInfo& port : reported) {
        if (!listedDevices.contains(deviceIdentity(port.systemLocation())))
            others.append(listedName(port));
    }
    std::sort(others.begin(), others.end(), namedBefore);
    others.erase(std::unique(others.begin(), others.end()), others.end());
    return ports + others;
}

namespace {

QString describedAs(const QSerialPortInfo& port)
{
    QStringList parts;
    if (!port.description().isEmpty())
        parts.append(port.description());
    if (!port.manufacturer().isEmpty() && port.manufacturer() != port.description())
        parts.append(port.manufacturer());
    if (port.hasVendorIdentifier() && port.hasProductIdentifier())
        parts.append(u"USB %1:%2"_s.arg(port.vendorIdentifier(), 4, 16, QChar(u'0'))
                         .arg(port.productIdentifier(), 4, 16, QChar(u'0')));
    return parts.join(u", "_s);
}

} // namespace

QList<ComPortDetails> EnumComPortDetails(const QString& programDir)
{
    QHash<QString, QString> descriptions;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        descriptions.insert(deviceIdentity(port.systemLocation()), describedAs(port));

    QList<ComPortDetails> ports;
    for (const QString& name : EnumComPorts(programDir)) {
        const QString device = SerialPortName::DevicePath(name, programDir);
        ports.append({name, device, descriptions.value(deviceIdentity(device))});
    }
    return ports;
}
