#pragma once

#include <QString>
#include <QStringList>

// The serial ports of this PC: COM1 … COM99 that exist in the port-name mapping
// (a busy port is listed), then the other serial devices the platform reports, by
// path, in ascending order.
QStringList EnumComPorts(const QString& programDir);
