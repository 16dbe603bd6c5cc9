// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ComPortList.h"

#include "common/SerialPortName.h"
#include "link/SystemSerialDevices.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

#ifndef Q_OS_WIN
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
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
bool comDevicePresent(const QString& devicePath, bool reported)
{
#ifdef Q_OS_WIN
    // The system's port mapping lists every port there, busy or not; opening
    // one to see would raise its control lines under whatever is attached.
    Q_UNUSED(devicePath);
    return reported;
#else
    if (!QFileInfo::exists(devicePath))
        return false;
    // A COMn link is the technician's own mapping; a /dev/ttyS node exists for
    // every possible UART, so it counts only when a real one answers to it.
    return !devicePath.startsWith(u"/dev/ttyS"_s) || reported;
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

// The COM names that lead to a device, then the system's other serial
// devices under their own names.
QList<ComPortInfo> listPorts(const QString& programDir, bool describe)
{
    const QList<ComPortInfo> reported = SystemSerialDevices(describe);
    QHash<QString, const ComPortInfo*> reportedDevices;
    for (const ComPortInfo& port : reported)
        reportedDevices.insert(port.device, &port);

    QList<ComPortInfo> ports;
    QSet<QString> listedDevices;
    for (int number = 1; number <= kLastProbedCom; ++number) {
        const QString name = u"COM"_s + QString::number(number);
        const QString device = SerialPortName::DevicePath(name, programDir);
        const QString identity = deviceIdentity(device);
        const ComPortInfo* info = reportedDevices.value(identity);
        if (!comDevicePresent(device, info != nullptr))
            continue;
        ComPortInfo port = info ? *info : ComPortInfo{};
        port.name = name;
#ifdef Q_OS_WIN
        port.device = name;
#else
        port.device = identity;
#endif
        ports.append(port);
        listedDevices.insert(identity);
    }

    QList<ComPortInfo> others;
    for (const ComPortInfo& port : reported) {
        if (!listedDevices.contains(port.device))
            others.append(port);
    }
    std::sort(others.begin(), others.end(), [](const ComPortInfo& left, const ComPortInfo& right) {
        return namedBefore(left.name, right.name);
    });
    others.erase(std::unique(others.begin(), others.end(),
                             [](const ComPortInfo& left, const ComPortInfo& right) {
                                 return left.name == right.name;
                             }),
                 others.end());
    return ports + others;
}

} // namespace

QList<ComPortInfo> ListComPorts(const QString& programDir)
{
    return listPorts(programDir, true);
}

QList<ComPortInfo> ListEveryComPort(const QString& programDir)
{
    QHash<QString, ComPortInfo> present;
    QList<ComPortInfo> devices;
    for (const ComPortInfo& port : ListComPorts(programDir)) {
        if (SerialPortName::ComNumber(port.name) != 0)
            present.insert(port.name, port);
        else
            devices.append(port);
    }
    QList<ComPortInfo> ports;
    for (int number = 1; number <= kLastProbedCom; ++number) {
        const QString name = u"COM"_s + QString::number(number);
        ports.append(present.value(name, ComPortInfo{name, {}, {}, {}, {}, {}}));
    }
    return ports + devices;
}

QStringList EnumComPorts(const QString& programDir)
{
    QStringList names;
    for (const ComPortInfo& port : listPorts(programDir, false))
        names.append(port.name);
    return names;
}

QString PortAccessProblem(const QString& name, const QString& programDir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    Q_UNUSED(programDir);
    return {};
#else
    const QString device = SerialPortName::DevicePath(name, programDir);
    const QByteArray path = QFile::encodeName(device);
    if (::access(path.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    const QString canonical = QFileInfo(device).canonicalFilePath();
    const QString denied = u"Нет доступа к порту %1 (%2): отказано в доступе."_s.arg(
        name, canonical.isEmpty() ? device : canonical);
    struct stat status{};
    if (::stat(path.constData(), &status) != 0)
        return denied;
    // A group is worth joining only when it may read and write the device; the
    // system's own group (root) never is.
    constexpr mode_t groupReadWrite = S_IRGRP | S_IWGRP;
    const struct group* group = ::getgrgid(status.st_gid);
    if ((status.st_mode & groupReadWrite) == groupReadWrite && status.st_gid != 0 && group) {
        return denied + u"\r\nПорт доступен пользователям группы %1. Добавьте себя в неё командой\r\n"
                        u"sudo usermod -aG %1 $USER\r\nи войдите в систему заново."_s
                            .arg(QString::fromLocal8Bit(group->gr_name));
    }
    const struct passwd* owner = ::getpwuid(status.st_uid);
    const QString ownerName =
        owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(status.st_uid);
    return denied + u"\r\nОткрывать порт может только его владелец (%1). Попросите администратора\r\n"
                    u"дать вам доступ к нему (правилом udev)."_s.arg(ownerName);
#endif
}
