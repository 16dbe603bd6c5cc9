// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanner/WinScanReader.h"

#include "common/SerialPortName.h"

#include <array>

namespace {

// How long one read waits for bytes: the longest a pause or a close waits for
// the reader, and short beside the time a person takes between two scans.
constexpr qint64 kReadWaitMs = 50;

} // namespace

WinScanReader::WinScanReader(QString programDir) : m_programDir(std::move(programDir)) {}

bool WinScanReader::OpenPort(const QString& portName, const QString& speedText, quint64 opening)
{
    ClosePort();
    m_opening = opening;
    bool isNumber = false;
    const qint32 speed = speedText.toInt(&isNumber, 10);
    if (!isNumber || portName.isEmpty() ||
        !m_port.open(SerialPortName::DevicePath(portName, m_programDir), speed,
                     WinComPort::Access::Read, kReadWaitMs))
        return false;
    ScheduleRead();
    return true;
}

void WinScanReader::ClosePort()
{
    m_port.close();
}

void WinScanReader::Pause()
{
    m_running = false;
}

void WinScanReader::Resume()
{
    m_running = true;
    ScheduleRead();
}

void WinScanReader::ScheduleRead()
{
    if (m_readScheduled || !m_running || !m_port.isOpen())
        return;
    m_readScheduled = true;
    QMetaObject::invokeMethod(this, &WinScanReader::ReadPort, Qt::QueuedConnection);
}

void WinScanReader::ReadPort()
{
    m_readScheduled = false;
    if (!m_running || !m_port.isOpen())
        return;
    std::array<char, ScanCodeBuffer::kCapacity> chunk;
    const qint64 count = m_port.read(chunk.data(), qint64(chunk.size()), kReadWaitMs);
    if (count < 0) {
        // The device went away; every later read would fail at once.
        m_port.close();
        Q_EMIT PortLost(m_opening);
        return;
    }
    for (qint64 i = 0; i < count; ++i) {
        if (const std::optional<QString> code = m_code.Add(chunk[size_t(i)]))
            Q_EMIT ScanCode(*code);
    }
    ScheduleRead();
}
