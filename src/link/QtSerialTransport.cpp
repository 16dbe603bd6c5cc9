// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QtSerialTransport.h"

#include "link/ComPortList.h"
#include "link/SerialLine.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

// Carries the link's bytes over a QSerialPort with blocking waits. The read time-out stored by a
// successful open bounds both the later write and read, so open comes before either. A write
// reports nothing itself; the caller learns the outcome from what read returns, which may be short
// or empty.
QtSerialTransport::QtSerialTransport(QString programDir) : m_programDir(std::move(programDir))
{
}

bool QtSerialTransport::open(const QString& portName, qint32 speed, qint32 readTimeoutMs)
{
    m_accessProblem.clear();
    if (!OpenSerialLine(m_port, portName, m_programDir, speed, QIODevice::ReadWrite)) {
        m_accessProblem = PortAccessProblem(portName, m_programDir);
        return false;
    }
    m_readTimeoutMs = readTimeoutMs;
    return true;
}

void QtSerialTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
}

QString QtSerialTransport::errorString() const
{
    return m_port.error() == QSerialPort::NoError ? QString() : m_port.errorString();
}

void QtSerialTransport::purge()
{
    m_port.clear();
    QThread::msleep(1);
}

void QtSerialTransport::write(QByteArrayView bytes)
{
    // QSerialPort only queues the bytes here; the loop below pushes them out and gives up once the
    // read time-out is spent.
    m_port.write(bytes.data(), bytes.size());
    // The write is synchronous; whether it succeeded shows in the answer that follows or not.
    QElapsedTimer timer;
    timer.start();
    while (m_port.bytesToWrite() > 0 && timer.elapsed() < m_readTimeoutMs) {
        if (!m_port.waitForBytesWritten(static_cast<int>(m_readTimeoutMs - timer.elapsed())))
            break;
    }
}

QByteArray QtSerialTransport::read(qsizetype maxBytes)
{
    QByteArray answer;
    QElapsedTimer sinceStart;
    sinceStart.start();
    QElapsedTimer sinceLastByte;
    while (answer.size() < maxBytes) {
        if (m_port.bytesAvailable() > 0) {
            // Asking only for the remainder keeps the answer within maxBytes.
            answer += m_port.read(maxBytes - answer.size());
            sinceLastByte.start();
            continue;
        }
        // The nearer limit wins: with a 5000 ms time-out and a byte just arrived at 4000 ms, the
        // wait is 1000 ms, not kByteGapMs.
        qint64 waitMs = m_readTimeoutMs - sinceStart.elapsed();
        if (!answer.isEmpty())
            waitMs = std::min(waitMs, kByteGapMs - sinceLastByte.elapsed());
        if (waitMs <= 0)
            break;
        if (!m_port.waitForReadyRead(static_cast<int>(waitMs)) &&
            m_port.error() != QSerialPort::TimeoutError && m_port.error() != QSerialPort::NoError)
            break;
    }
    return answer;
}
