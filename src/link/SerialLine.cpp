#include "link/SerialLine.h"

#include "common/SerialPortName.h"

#include <QSerialPort>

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
    const bool configured = port.setBaudRate(speed) && port.setDataBits(QSerialPort::Data8) &&
                            port.setParity(QSerialPort::NoParity) &&
                            port.setStopBits(QSerialPort::OneStop);
    if (!configured) {
        port.close();
        return false;
    }
    return true;
}
