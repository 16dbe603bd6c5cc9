// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktTransport.h"

#include <QSerialPort>

// The register transport over QSerialPort: the serial port of Windows builds.
class QtSerialTransport final : public KktTransport
{
public:
    // programDir is where ports/COMn links are looked up.
    explicit QtSerialTransport(QString programDir);

    bool open(const QString& portName, qint32 speed, qint32 readTimeoutMs) override;
    void close() override;
    QString errorString() const override;
    QString accessProblem() const override { return m_accessProblem; }
    void purge() override;
    void write(QByteArrayView bytes) override;
    QByteArray read(qsizetype maxBytes) override;

private:
    QString m_programDir;
    QString m_accessProblem;
    QSerialPort m_port;
    qint32 m_readTimeoutMs = 0;
};
