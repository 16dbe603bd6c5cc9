// SPDX-License-Identifier: GPL-3.0-or-later
// The serial devices of Windows: the ports the system maps to COM names
// (HARDWARE\DEVICEMAP\SERIALCOMM, where a port stays while another program has
// it open), described by the setup API's record of each device. Nothing is opened.
#include "common/SerialPortName.h"
#include "link/SystemSerialDevices.h"

#include <QHash>
#include <QRegularExpression>
#include <iterator>
#include <optional>
#include <qt_windows.h>
// After windows.h, which they need.
#include <devguid.h>
#include <setupapi.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The COM names in the port mapping: its values map the driver's device
// (\Device\Serial0) to the name (COM1).
QStringList mappedComNames()
{
    QStringList names;
    HKEY mapping = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &mapping) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t device[256];
        DWORD deviceLength = DWORD(std::size(device));
        wchar_t name[64];
        DWORD nameBytes = sizeof(name) - sizeof(wchar_t);
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(mapping, index, device, &deviceLength, nullptr, &type,
                                             reinterpret_cast<BYTE*>(name), &nameBytes);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue;
        name[nameBytes / sizeof(wchar_t)] = L'\0';
        const QString comName = QString::fromWCharArray(name).trimmed();
        if (SerialPortName::ComNumber(comName) != 0)
            names.append(comName.toUpper());
    }
    RegCloseKey(mapping);
    return names;
}

QString deviceText(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property)
{
    wchar_t text[512];
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text),
                                           sizeof(text) - sizeof(wchar_t), nullptr) ||
        (type != REG_SZ && type != REG_MULTI_SZ))
        return {};
    text[std::size(text) - 1] = L'\0';
    // A multi-string's first entry is its most specific one.
    return QString::fromWCharArray(text);
}

QString devicePortName(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    const HKEY key =
        SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t name[64];
    DWORD nameBytes = sizeof(name) - sizeof(wchar_t);
    DWORD type = 0;
    const bool read =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name),
                         &nameBytes) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    if (!read)
        return {};
    name[nameBytes / sizeof(wchar_t)] = L'\0';
    return QString::fromWCharArray(name).trimmed().toUpper();
}

// "USB\VID_067B&PID_2303&REV_0300": part "VID" gives 0x067b.
std::optional<quint16> hardwareIdPart(const QString& hardwareId, const QString& part)
{
    const QRegularExpression pattern(part + u"_([0-9A-Fa-f]{4})"_s);
    const QRegularExpressionMatch match = pattern.match(hardwareId);
    if (!match.hasMatch())
        return std::nullopt;
    return quint16(match.captured(1).toUInt(nullptr, 16));
}

// What the setup API knows of the ports present, by COM name: the friendly
// name, the maker and, for a USB adapter, its ids.
QHash<QString, ComPortInfo> describedPorts()
{
    QHash<QString, ComPortInfo> described;
    const HDEVINFO devices =
        SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return described;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const QString name = devicePortName(devices, device);
        if (SerialPortName::ComNumber(name) == 0)
            continue;
        ComPortInfo port;
        port.description = deviceText(devices, device, SPDRP_FRIENDLYNAME);
        if (port.description.isEmpty())
            port.description = deviceText(devices, device, SPDRP_DEVICEDESC);
        port.manufacturer = deviceText(devices, device, SPDRP_MFG);
        const QString hardwareId = deviceText(devices, device, SPDRP_HARDWAREID);
        if (hardwareId.startsWith(u"USB\\"_s, Qt::CaseInsensitive) ||
            hardwareId.startsWith(u"FTDIBUS\\"_s, Qt::CaseInsensitive)) {
            port.usbVendorId = hardwareIdPart(hardwareId, u"VID"_s);
            port.usbProductId = hardwareIdPart(hardwareId, u"PID"_s);
        }
        described.insert(name, port);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return described;
}

} // namespace

QList<ComPortInfo> SystemSerialDevices(bool describe)
{
    const QHash<QString, ComPortInfo> described =
        describe ? describedPorts() : QHash<QString, ComPortInfo>();
    QList<ComPortInfo> ports;
    for (const QString& name : mappedComNames()) {
        ComPortInfo port = described.value(name);
        port.name = name;
        // The port list knows a device by the path it opens.
        port.device = SerialPortName::DevicePath(name, {}).toUpper();
        ports.append(port);
    }
    return ports;
}
