// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <qt_windows.h>

// A serial port through the Win32 API, for the register transport and the
// scanner alike: opened for this process alone (no sharing), synchronous, raw
// bytes at the given speed, 8 data bits, no parity, one stop bit, no flow control.
// A read returns at once with what has arrived, otherwise with the first bytes
// that arrive, or empty once its wait has passed.
class WinComPort final
{
public:
    enum class Access
    {
        Read,
        ReadWrite
    };

    WinComPort() = default;
    ~WinComPort();
    WinComPort(const WinComPort&) = delete;
    WinComPort& operator=(const WinComPort&) = delete;

    // Opens devicePath (\\.\COMn); writeTimeoutMs bounds every write. False, with
    // the port closed and systemError() telling why, when any step fails.
    bool open(const QString& devicePath, qint32 speed, Access access, qint32 writeTimeoutMs);
    void close();
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // The system's error code of the last step that failed.
    DWORD systemError() const { return m_systemError; }

    // Discards what the driver holds in both directions.
    void purge();
    // Writes the bytes in one call; false when the driver did not take them all.
    bool write(QByteArrayView bytes);
    // Reads at most maxBytes into data, waiting at most waitMs (1 or more) for the
    // first byte. The count read, 0 when the wait passed, -1 when the port failed
    // (the device went away).
    qint64 read(char* data, qint64 maxBytes, qint64 waitMs);

private:
    bool failed();
    bool setReadWait(DWORD waitMs);

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    COMMTIMEOUTS m_timeouts{};
    DWORD m_systemError = ERROR_SUCCESS;
};
