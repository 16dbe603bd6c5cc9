// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// A pseudo-terminal standing in for the scanner: the program opens its slave side
// through the link ports/COMn in the program folder, and the test writes the
// scanner's bytes into its master side. Serial port locks are shared by every
// process on the machine (their names are the port's file name), so n is a number
// that no other port holds at the moment, between 50 and 99.
class ScannerPty final
{
public:
    explicit ScannerPty(const QString& programDir);
    ~ScannerPty();
    ScannerPty(const ScannerPty&) = delete;
    ScannerPty& operator=(const ScannerPty&) = delete;

    bool IsReady() const { return m_master >= 0 && !m_portName.isEmpty(); }
    // "COMn".
    QString PortName() const { return m_portName; }
    // The link ports/COMn, as the program opens it.
    QString LinkPath() const { return m_linkPath; }

    // Sends bytes as the scanner does; false when they could not all be written.
    bool Write(QByteArrayView bytes);
    // Closes the master side, as when a USB adapter is pulled out while its port
    // is open; the link stays and leads nowhere.
    void Unplug();

private:
    bool LinkFreeName(const QString& programDir, const QString& slavePath, int ptyNumber);
    void CloseMaster();

    int m_master = -1;
    QString m_portName;
    QString m_linkPath;
};
