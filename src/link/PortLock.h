// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <memory>

class QLockFile;

// Keeps other programs off a serial device while it lives, through the lock file
// that Qt programs and UUCP tools keep for a device: LCK..<device> in the
// system's lock folder. The file is named after the device itself, links
// followed, so every name that leads to one device meets one lock.
class PortLock final
{
public:
    // Takes the lock of the device the path leads to. A device without a lock
    // folder to write in, or one a lock file of this process already guards
    // (a serial port it opened), is taken without a file: the device's own
    // lock, taken on every open, settles who has it.
    explicit PortLock(const QString& devicePath);
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Another program holds the device.
    bool refused() const { return m_refused; }
    // The process holding the device when it was refused; 0 when not known.
    qint64 ownerPid() const { return m_ownerPid; }

    // Whether the lock file is this object's.
    bool holdsFile() const { return m_file != nullptr; }

    // The live processes, this one included, whose lock files guard the device
    // under its own name or the name given.
    static QList<qint64> lockOwners(const QString& devicePath);

private:
    std::unique_ptr<QLockFile> m_file;
    bool m_refused = false;
    qint64 m_ownerPid = 0;
};
