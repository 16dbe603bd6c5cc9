// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Port names are "COM" + n on every platform, so settings and configuration files
// move between Windows and Linux PCs unchanged. These functions map a name to
// the device that is opened.
namespace SerialPortName {

// The folder of COMn links beside the executables: ports/COMn.
QString PortsFolder(const QString& programDir);

// The number n of "COMn" (case-insensitive), or 0 when the name is not of that form.
int ComNumber(const QString& name);

// The device path for a port name:
//  - a name starting with "/" is a device path and stands as it is;
//  - Windows: COMn -> \\.\COMn;
//  - elsewhere: COMn -> programDir/ports/COMn when that link exists, else /dev/ttyS(n-1).
QString DevicePath(const QString& name, const QString& programDir);

} // namespace SerialPortName
