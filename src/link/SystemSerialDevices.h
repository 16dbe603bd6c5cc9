// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ComPortInfo.h"

#include <QList>

// The serial devices the system has, each under the name a person should keep
// for it, read anew on every call. On Linux: the real UARTs among /dev/ttyS*,
// every device under its stable /dev/serial/by-id name where it has one, and
// the other USB adapters (/dev/ttyUSB*, /dev/ttyACM*) by path; found from /dev
// alone, not by walking every terminal the kernel keeps (thousands of files).
// Each entry's device is the device node itself (links followed). On Windows
// (WinSerialDevices.cpp): the ports the system maps to COM names, each with the
// device path that opens it.
// describe: also read what the system knows of each device (its USB product,
// maker and ids), which only a list a person looks at needs.
QList<ComPortInfo> SystemSerialDevices(bool describe);

#ifndef Q_OS_WIN
// The same over other folders in place of /dev and /sys/class/tty (Linux).
QList<ComPortInfo> SystemSerialDevices(bool describe, const QString& devFolder,
                                       const QString& ttyClassFolder);
#endif
