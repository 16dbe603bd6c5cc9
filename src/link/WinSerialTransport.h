// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktTransport.h"
#include "link/WinComPort.h"

#include <QString>

// The register transport on Windows, straight on the Win32 serial API (the
// same steps as the Unix transport): the port \\.\COMn opened for this program
// alone around every command, the register's line, a purge and the settling
// wait, one write, reads until the answer or the time-out. Windows refuses a
// port that another program has open, so no lock of its own is needed.
class WinSerialTransport final : public KktTransport
{
public:
    explicit WinSerialTransport(QString programDir);

    bool open(const QString& portName, qint32 speed, qint32 readTimeoutMs) override;
    void close() override;
    // Why the last open failed: the device and the system's reason.
    QString errorString() const override { return m_errorString; }
    void purge() override;
    void write(QByteArrayView bytes) override;
    QByteArray read(qsizetype maxBytes) override;

private:
    QString m_programDir;
    QString m_errorString;
    WinComPort m_port;
    qint32 m_readTimeoutMs = 0;
};
