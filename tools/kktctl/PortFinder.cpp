// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortFinder.h"

#include "link/SerialPortTransport.h"

#include <QThread>
#include <memory>
#include <vector>

PortFinder::PortFinder(QString programDir, KktConnection connection)
    : m_programDir(std::move(programDir)), m_connection(std::move(connection))
{
}

QList<PortFinder::Found> PortFinder::find(const QStringList& ports,
                                          const QList<qint32>& speeds) const
{
    std::vector<std::optional<qint32>> answered(std::size_t(ports.size()));
    // QThreads, not bare threads: the serial port needs a Qt thread to wait in.
    std::vector<std::unique_ptr<QThread>> probes;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        probes.emplace_back(QThread::create(
            [&, i] { answered[std::size_t(i)] = probe(ports[i], speeds); }));
        probes.back()->start();
    }
    for (const std::unique_ptr<QThread>& probe : probes)
        probe->wait();
    QList<Found> found;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        if (answered[std::size_t(i)])
            found.append({ports[i], *answered[std::size_t(i)]});
    }
    return found;
}

std::optional<qint32> PortFinder::probe(const QString& port, const QList<qint32>& speeds) const
{
    SerialPortTransport transport(m_programDir);
    KktLink link(transport);
    KktConnection connection = m_connection;
    connection.PortName = port;
    for (const qint32 speed : speeds) {
        connection.Speed = speed;
        TKktLinkAnswer answer;
        const quint8 result = link.CheckKktLink(connection, answer);
        // A port that does not open will not open at another speed either.
        if (result == KktResult::PortFailed)
            return std::nullopt;
        // Silence or noise: nobody at this speed. Any status, busy or an error,
        // comes from a register.
        if (result != KktResult::NoAnswer && result != KktResult::BadChecksum)
            return speed;
    }
    return std::nullopt;
}
