// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why the register's port did not open for a command.
struct KktPortError
{
    // The device and the system's reason, as the system says it.
    QString SystemReason;
    // Lack of rights in words for the user, naming the group that may use serial
    // ports; empty when rights were not the reason.
    QString AccessProblem;
    // Another program holds the port for its transfer, the process when known.
    bool Busy = false;
    qint64 BusyOwnerPid = 0;
};
