// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <QtGlobal>
#include <chrono>
#include <optional>

// The TCP test of the fiscal data operator's server: can a connection be made
// from this PC within a short wait.
namespace ServerConnection {

enum class Outcome
{
    Connected,
    Failed,      // refused, unreachable or reset
    TimedOut,    // neither connected nor failed within the wait
    SocketError, // no socket could be made
    NoSockets,   // the system's sockets library could not be started (Windows)
};

struct Result
{
    Outcome outcome = Outcome::Failed;
    int errorCode = 0; // the socket error, for SocketError
};

// A dotted IPv4 address of exactly four numbers 0..255, host byte order.
std::optional<quint32> ParseIpv4(QStringView text);
// A server port 1..65535 in decimal digits.
std::optional<quint16> ParsePort(QStringView text);

Result Test(quint32 ipv4, quint16 port, std::chrono::milliseconds wait);

} // namespace ServerConnection
