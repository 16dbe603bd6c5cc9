// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/ScanCodeBuffer.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

// The reader's side of the scanner: it lives in the reader thread, owns the scanner
// port and the code being received, and runs only when the port reports received
// bytes. While paused it leaves them unread; a code begun before a pause goes on
// after it.
class ScanReader final : public QObject
{
    Q_OBJECT

public:
    explicit ScanReader(QString programDir);

    // Everything below runs in the reader thread.

    // Closes the port if one is open, then opens portName (a "COMn" name or a
    // device path) at speedText baud, 8 data bits, no parity, one stop bit, for
    // this program alone. False, with the port closed, when it does not open or
    // refuses those settings. opening numbers this opening for PortLost.
    bool OpenPort(const QString& portName, const QString& speedText, quint64 opening);
    void ClosePort();
    void Pause();
    void Resume();

Q_SIGNALS:
    void ScanCode(const QString& code);
    // The open port failed under the reader (a USB adapter pulled out) and has been
    // closed; opening is the number OpenPort was given for it.
    void PortLost(quint64 opening);

private:
    void ReadPort();
    void PortError(QSerialPort::SerialPortError error);
    void CloseLostPort(quint64 opening);

    QString m_programDir;
    QSerialPort m_port{this};
    ScanCodeBuffer m_code;
    quint64 m_opening = 0;
    bool m_lossNoticed = false;
    bool m_running = false;
};
