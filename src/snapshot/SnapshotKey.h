// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Which register a snapshot or an undo file belongs to: the port as the
// settings name it ("COM5" or a device path) and the register's number. Two
// registers on one port under one number share a key; the spot check before a
// changed-only write tells them apart.
struct SnapshotKey
{
    QString PortName;
    qint32 KktNumber = 0;

    bool operator==(const SnapshotKey&) const = default;

    // The key as a file name's stem: "COM5-1234", a device path with its
    // separators as '_' ("_dev_ttyUSB0-1234").
    QString FileStem() const;
    // The key as a message names it.
    QString Description() const;
};
