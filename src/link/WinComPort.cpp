// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/WinComPort.h"

#include <algorithm>

WinComPort::~WinComPort()
{
    close();
}

bool WinComPort::open(const QString& devicePath, qint32 speed, Access access, qint32 writeTimeoutMs)
{
    close();
    m_systemError = ERROR_SUCCESS;
    if (speed <= 0) {
        m_systemError = ERROR_INVALID_PARAMETER;
        return false;
    }
    const DWORD rights = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    // No sharing: while it is open, every other opener is refused.
    m_handle = CreateFileW(reinterpret_cast<LPCWSTR>(devicePath.utf16()), rights, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE)
        return failed();

    DCB line{};
    line.DCBlength = sizeof(line);
    if (!GetCommState(m_handle, &line))
        return failed();
    line.BaudRate = DWORD(speed);
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    // No flow control of either kind, and no byte replaced or dropped: the
    // frames are binary.
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDsrSensitivity = FALSE;
    line.fDtrControl = DTR_CONTROL_ENABLE;
    line.fRtsControl = RTS_CONTROL_ENABLE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fTXContinueOnXoff = TRUE;
    line.fErrorChar = FALSE;
    line.fNull = FALSE;
    // A line error must not stop every later read until it is cleared.
    line.fAbortOnError = FALSE;
    if (!SetCommState(m_handle, &line))
        return failed();

    // MAXDWORD for both the interval and the multiplier: a read returns at once
    // with what has arrived, or with the first bytes, or empty after the constant.
    m_timeouts.ReadIntervalTimeout = MAXDWORD;
    m_timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    m_timeouts.ReadTotalTimeoutConstant = 1;
    m_timeouts.WriteTotalTimeoutMultiplier = 0;
    m_timeouts.WriteTotalTimeoutConstant = DWORD(std::max(writeTimeoutMs, 1));
    if (!SetCommTimeouts(m_handle, &m_timeouts))
        return failed();
    return true;
}

bool WinComPort::failed()
{
    m_systemError = GetLastError();
    close();
    return false;
}

void WinComPort::close()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

void WinComPort::purge()
{
    PurgeComm(m_handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
}

bool WinComPort::write(QByteArrayView bytes)
{
    DWORD written = 0;
    return WriteFile(m_handle, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
           written == DWORD(bytes.size());
}

bool WinComPort::setReadWait(DWORD waitMs)
{
    if (m_timeouts.ReadTotalTimeoutConstant == waitMs)
        return true;
    m_timeouts.ReadTotalTimeoutConstant = waitMs;
    return SetCommTimeouts(m_handle, &m_timeouts);
}

qint64 WinComPort::read(char* data, qint64 maxBytes, qint64 waitMs)
{
    // MAXDWORD as the constant would mean no wait at all.
    const DWORD wait = DWORD(std::clamp<qint64>(waitMs, 1, MAXDWORD - 1));
    DWORD count = 0;
    if (!setReadWait(wait) ||
        !ReadFile(m_handle, data, DWORD(std::min<qint64>(maxBytes, MAXDWORD)), &count, nullptr)) {
        m_systemError = GetLastError();
        return -1;
    }
    return qint64(count);
}
