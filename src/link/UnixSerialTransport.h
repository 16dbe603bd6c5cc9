// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktTransport.h"

#include <QHash>
#include <QString>
#include <memory>

class PortLock;

// The register transport on Unix, straight on the terminal device.
//
// Not QSerialPort: it creates, syncs to disk and removes a lock file under
// /run/lock on every open, and the register link opens the port for every
// command, so 6000 goods items paid for 6000 disk syncs (several ms each when
// the disk is busy). Exclusivity comes from the open device instead: TIOCEXCL
// for other openers and flock() for those TIOCEXCL lets through (root). Across
// the commands of a transfer a held port keeps the device's lock file, taken
// once; a port that another program locks so (QSerialPort, UUCP tools) is refused.
class UnixSerialTransport final : public KktTransport
{
public:
    // programDir is where ports/COMn links are looked up.
    explicit UnixSerialTransport(QString programDir);
    ~UnixSerialTransport() override;
    UnixSerialTransport(const UnixSerialTransport&) = delete;
    UnixSerialTransport& operator=(const UnixSerialTransport&) = delete;

    bool open(const QString& portName, qint32 speed, qint32 readTimeoutMs) override;
    void close() override;
    // Why the last open failed: the device and the system's reason.
    QString errorString() const override;
    QString accessProblem() const override { return m_accessProblem; }
    void purge() override;
    void write(QByteArrayView bytes) override;
    QByteArray read(qsizetype maxBytes) override;
    bool holdPort(const QString& portName, qint64& ownerPid) override;
    void releasePort(const QString& portName) override;

private:
    struct Hold
    {
        int depth = 0;
        std::shared_ptr<PortLock> lock;
    };

    // Records why opening portName's device failed (errno unless reason is
    // given), closes what was opened and returns false.
    bool openFailed(const QString& portName, const QString& devicePath,
                    const QString& reason = QString());

    QString m_programDir;
    QString m_errorString;
    QString m_accessProblem;
    QHash<QString, Hold> m_holds;
    int m_descriptor = -1;
    qint32 m_readTimeoutMs = 0;
};
