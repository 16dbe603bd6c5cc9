// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The lock beside a COMn link (COMn.lock): the emulator that owns the link holds
// it locked for as long as it runs and writes its process number into it. The
// system drops the lock when the process ends in any way, so a link whose lock
// nobody holds was left by an emulator that is gone, and its pseudo-terminal
// number may already belong to another program.
class LinkLock final
{
public:
    enum class Claim
    {
        Taken,   // this process owns the name; a link left behind was removed
        Live,    // another emulator runs on it
        Foreign, // a link no emulator made (a technician's adapter): left alone
        Failed   // the lock file could not be made (error says why)
    };

    LinkLock() = default;
    // Releases the lock and removes its file.
    ~LinkLock();
    LinkLock(const LinkLock&) = delete;
    LinkLock& operator=(const LinkLock&) = delete;

    Claim claim(const QString& linkPath, QString& error);
    void release();

    static QString lockPathFor(const QString& linkPath);

private:
    int m_descriptor = -1;
    QString m_lockPath;
};
