// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/WinSerialTransport.h"

#include "common/SerialPortName.h"
#include "link/AnswerDeadline.h"

#include <chrono>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// A sleep on Windows lasts a whole timer tick (15.6 ms unless some program has
// shortened it), which over the 6000 commands of a goods base would be minutes;
// the settling wait is short enough to spin.
void waitForLineToSettle()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point settled = Clock::now() + KktTransport::kSettleTime;
    while (Clock::now() < settled)
        std::this_thread::yield();
}

} // namespace

WinSerialTransport::WinSerialTransport(QString programDir) : m_programDir(std::move(programDir)) {}

bool WinSerialTransport::open(const QString& portName, qint32 speed, qint32 readTimeoutMs)
{
    close();
    m_errorString.clear();
    if (portName.isEmpty()) {
        m_errorString = u"порт не задан"_s;
        return false;
    }
    const QString devicePath = SerialPortName::DevicePath(portName, m_programDir);
    // A write gives up after the read time-out, as on Unix; whether it went
    // through shows in the answer that follows.
    if (!m_port.open(devicePath, speed, WinComPort::Access::ReadWrite, readTimeoutMs)) {
        m_errorString = u"%1: %2"_s.arg(devicePath, qt_error_string(int(m_port.systemError())));
        return false;
    }
    m_readTimeoutMs = readTimeoutMs;
    return true;
}

void WinSerialTransport::close()
{
    m_port.close();
}

void WinSerialTransport::purge()
{
    m_port.purge();
    waitForLineToSettle();
}

void WinSerialTransport::write(QByteArrayView bytes)
{
    m_port.write(bytes);
}

QByteArray WinSerialTransport::read(qsizetype maxBytes)
{
    QByteArray answer(maxBytes, Qt::Uninitialized);
    qsizetype received = 0;
    AnswerDeadline deadline(m_readTimeoutMs);
    while (received < maxBytes) {
        const qint64 waitMs = deadline.waitMs();
        if (waitMs <= 0)
            break;
        const qint64 count = m_port.read(answer.data() + received, maxBytes - received, waitMs);
        if (count < 0)
            break; // the device is gone (an adapter pulled out)
        received += count;
        if (count > 0)
            deadline.bytesArrived();
    }
    answer.truncate(received);
    return answer;
}
