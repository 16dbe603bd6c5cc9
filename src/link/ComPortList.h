#pragma once

#include <QString>
#include <QList>
#include <QStringList>

// The serial ports of this PC: COM1 … COM99 that exist in the port-name mapping
// (a busy port is listed), then the other serial devices the platform reports, by
// path, in ascending order.
QStringList EnumComPorts(const QString& programDir);

// A port of the list with what a technician recognises it by.
struct ComPortDetails
{
    QString Name;        // as the list shows it: COMn, or a device path
    QString Device;      // the device it opens
    QString Description; // the platform's description, maker and USB ids; may be empty
};

// The list of EnumComPorts, each port with its device and description.
QList<ComPortDetails> EnumComPortDetails(const QString& programDir);
