// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The register transport over a real serial port, chosen by platform. Both open
// the port per command, exclusively, with the register's line settings.
#ifdef Q_OS_WIN
#include "link/WinSerialTransport.h"
using SerialPortTransport = WinSerialTransport;
#else
#include "link/UnixSerialTransport.h"
using SerialPortTransport = UnixSerialTransport;
#endif
