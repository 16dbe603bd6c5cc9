// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>

// The byte transport under the register link. The link opens it around every
// command; tests put a scripted transport here.
class KktTransport
{
public:
    virtual ~KktTransport() = default;

    // Opens the port and sets speed, 8 data bits, no parity, one stop bit and the
    // read time-out; false, with the port closed, when any of it fails.
    virtual bool open(const QString& portName, qint32 speed, qint32 readTimeoutMs) = 0;
    virtual void close() = 0;
    // Why the last open failed, as the system says it; empty when it cannot tell.
    virtual QString errorString() const { return {}; }
    // Why the last open failed when lack of rights was the reason, in words for
    // the user; empty otherwise.
    virtual QString accessProblem() const { return {}; }
    // Discards what the driver holds in both directions, then waits kSettleTime.
    virtual void purge() = 0;
    virtual void write(QByteArrayView bytes) = 0;
    // Returns when maxBytes have arrived, when the read time-out has passed since
    // the read began, or when more than kByteGapMs pass between two bytes.
    virtual QByteArray read(qsizetype maxBytes) = 0;

    // The longest pause between two bytes of one answer.
    static constexpr qint64 kByteGapMs = 1500;
    // The line settles this long after a purge.
    static constexpr std::chrono::microseconds kSettleTime{1000};

    // Keeps other programs off the port until the matching releasePort, across
    // the opens and closes of the commands in between; holds nest. False, with
    // the holder's process id (0 when not known), when another program has it.
    virtual bool holdPort(const QString& portName, qint64& ownerPid)
    {
        Q_UNUSED(portName);
        Q_UNUSED(ownerPid);
        return true;
    }
    virtual void releasePort(const QString& portName) { Q_UNUSED(portName); }
};
