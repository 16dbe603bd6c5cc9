// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SerialLine.h"

#include "common/SerialPortName.h"

#include <QSerialPort>
#include <sys/file.h>

namespace {

// The register transport on Unix holds a port by a lock on the open device, not
// by QSerialPort's lock file: take the same lock, so the two never share a port.
bool lockOpenDevice(QSerialPort& port)
{
    return ::flock(port.handle(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

bool OpenSerialLine(QSerialPort& port, const QString& portName, const QString& programDir,
                    qint32 speed, QIODevice::OpenMode mode)
{
    if (port.isOpen())
        port.close();
    if (portName.isEmpty())
        return false;
    // QSerialPort names its lock file after the path it is given: opening the
    // mapped path (ports/COMn or the device) makes every user of COMn take one lock.
    port.setPortName(SerialPortName::DevicePath(portName, programDir));
    if (!port.open(mode))
        return false;
    const bool configured = lockOpenDevice(port) && port.setBaudRate(speed) &&
                            port.setDataBits(QSerialPort::Data8) &&
                            port.setParity(QSerialPort::NoParity) &&
                            port.setStopBits(QSerialPort::OneStop);
    if (!configured) {
        port.close();
        return false;
    }
    return true;
}
