// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Port names are "COM" + n on every platform, so settings and configuration files
// move between Windows and Linux PCs unchanged. These functions map a name to
// the device that is opened.
namespace SerialPortName {

// The folders where COMn links are looked for, in order: ports/ beside the
// executables when the program may write there (the build tree, a portable
// copy); otherwise the per-user folder (~/.config/kktprog/ports), then the
// system-wide one an administrator may fill (/etc/kktprog/ports).
QStringList PortsFolders(const QString& programDir);

// The first of PortsFolders: where a new link is made.
QString PortsFolder(const QString& programDir);

// The number n of "COMn" (case-insensitive), or 0 when the name is not of that form.
int ComNumber(const QString& name);

// The device path for a port name:
//  - a name starting with "/" is a device path and stands as it is;
//  - Windows: COMn -> \\.\COMn;
//  - elsewhere: COMn -> the link COMn in the first of PortsFolders that has one,
//    else /dev/ttyS(n-1).
QString DevicePath(const QString& name, const QString& programDir);

} // namespace SerialPortName
