// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanner/ScanReader.h"

#include "link/SerialLine.h"

#include <array>

ScanReader::ScanReader(QString programDir) : m_programDir(std::move(programDir))
{
    connect(&m_port, &QSerialPort::readyRead, this, &ScanReader::ReadPort);
    connect(&m_port, &QSerialPort::errorOccurred, this, &ScanReader::PortError);
}

bool ScanReader::OpenPort(const QString& portName, const QString& speedText, quint64 opening)
{
    ClosePort();
    m_opening = opening;
    m_lossNoticed = false;
    bool isNumber = false;
    const qint32 speed = speedText.toInt(&isNumber, 10);
    return isNumber &&
           OpenSerialLine(m_port, portName, m_programDir, speed, QIODevice::ReadOnly);
}

void ScanReader::ClosePort()
{
    if (m_port.isOpen())
        m_port.close();
}

void ScanReader::Pause()
{
    m_running = false;
}

void ScanReader::Resume()
{
    m_running = true;
    // Bytes that came in while paused are waiting.
    ReadPort();
}

void ScanReader::ReadPort()
{
    if (!m_running || !m_port.isOpen())
        return;
    std::array<char, ScanCodeBuffer::kCapacity> chunk;
    for (;;) {
        const qint64 count = m_port.read(chunk.data(), qint64(chunk.size()));
        if (count <= 0)
            return;
        for (qint64 i = 0; i < count; ++i) {
            if (const std::optional<QString> code = m_code.Add(chunk[size_t(i)]))
                Q_EMIT ScanCode(*code);
        }
    }
}

void ScanReader::PortError(QSerialPort::SerialPortError error)
{
    // A device that went away reports a failed read at once, every time the port is
    // watched again; only closing it lets the reader sleep. The port is closed from
    // the event loop, not inside its own notification.
    if ((error != QSerialPort::ReadError && error != QSerialPort::ResourceError) ||
        !m_port.isOpen() || m_lossNoticed)
        return;
    m_lossNoticed = true;
    QMetaObject::invokeMethod(
        this, [this, opening = m_opening] { CloseLostPort(opening); }, Qt::QueuedConnection);
}

void ScanReader::CloseLostPort(quint64 opening)
{
    if (opening != m_opening || !m_port.isOpen())
        return;
    m_port.close();
    Q_EMIT PortLost(opening);
}
