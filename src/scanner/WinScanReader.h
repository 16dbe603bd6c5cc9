// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/WinComPort.h"
#include "scanner/ScanCodeBuffer.h"

#include <QObject>
#include <QString>

// The reader's side of the scanner on Windows, where the port gives no notice of
// received bytes: it lives in the reader thread, opens the port once and, while
// running, reads it in short waits, each followed by a turn of the thread's
// event loop, so that a pause or a close asked for meanwhile is done within one
// wait. While paused it leaves the bytes unread; a code begun before a pause
// goes on after it.
class WinScanReader final : public QObject
{
    Q_OBJECT

public:
    explicit WinScanReader(QString programDir);

    // Everything below runs in the reader thread; see ScanReader, whose
    // contract this keeps.
    bool OpenPort(const QString& portName, const QString& speedText, quint64 opening);
    void ClosePort();
    void Pause();
    void Resume();

Q_SIGNALS:
    void ScanCode(const QString& code);
    void PortLost(quint64 opening);

private:
    // Reads what one wait brings, then comes back through the event loop while
    // the reader runs.
    void ReadPort();
    void ScheduleRead();

    QString m_programDir;
    WinComPort m_port;
    ScanCodeBuffer m_code;
    quint64 m_opening = 0;
    bool m_running = false;
    bool m_readScheduled = false;
};
