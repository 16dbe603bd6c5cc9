// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>

class QSerialPort;

// Opens a port by its COM name (or device path) with the line settings of the
// register and the scanner alike: the given speed, 8 data bits, no parity, one
// stop bit; flow control stays as the port has it. False, with the port closed,
// when the port does not open or refuses a setting.
bool OpenSerialLine(QSerialPort& port, const QString& portName, const QString& programDir,
                    qint32 speed, QIODevice::OpenMode mode);
