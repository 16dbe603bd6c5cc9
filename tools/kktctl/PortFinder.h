// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Looks for registers: sends the link check to each port at each speed. Ports
// are tried side by side, each in a thread of its own with its own link, so the
// whole search takes about as long as the slowest port: at most the number of
// speeds times the read time-out (a port that does not open costs nothing).
class PortFinder final
{
public:
    struct Found
    {
        QString Port;
        qint32 Speed;
    };

    // connection gives the time-out and the register number; programDir is
    // where COMn links are looked up.
    PortFinder(QString programDir, KktConnection connection);

    // Per port, the first speed (in the order given) at which a register
    // answered, with any status; in the order of the ports.
    QList<Found> find(const QStringList& ports, const QList<qint32>& speeds) const;

private:
    std::optional<qint32> probe(const QString& port, const QList<qint32>& speeds) const;

    QString m_programDir;
    KktConnection m_connection;
};
