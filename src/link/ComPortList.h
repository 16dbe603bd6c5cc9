// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ComPortInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// The serial ports of this PC: COM1 … COM99 that exist in the port-name mapping
// (a busy port is listed), then the other serial devices of the system under
// their own names (see SystemSerialDevices), in ascending order. Cheap: no
// device is opened and nothing is described.
QStringList EnumComPorts(const QString& programDir);

// The same list with each port's device and what the system knows about it.
// Read anew on every call: a port plugged in since the last call is there.
QList<ComPortInfo> ListComPorts(const QString& programDir);

// COM1 … COM99 whether their devices are there or not, each described as in
// ListComPorts when it is there, then the system's other serial devices as
// ListComPorts gives them. Read anew on every call.
QList<ComPortInfo> ListEveryComPort(const QString& programDir);

// Why the port cannot be opened for lack of rights, in words for the user: the
// group to join when the device's group may read and write it, otherwise that
// only its owner may open it and the administrator can give access; empty when
// rights are not the problem. Every place that opens a port for the user asks
// this when it fails.
QString PortAccessProblem(const QString& name, const QString& programDir);
