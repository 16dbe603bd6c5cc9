// SPDX-License-Identifier: GPL-3.0-or-later
#include "gsm/ServerConnection.h"

#include <QList>
#include <QString>
#include <algorithm>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ServerConnection {

namespace {

// Parses a server's address and port and tests whether a TCP connection to it can be made in time.
// Both parsers take ASCII digits only and give host byte order, which Test turns into network
// order for the socket call. Test exists once for Windows and once for other systems, on the same
// course: open a socket, make it non-blocking, start the connection, wait until it settles or time
// runs out, and close the socket. The caller is held up for that long.
bool AllDigits(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<quint32> ParseIpv4(QStringView text)
{
    // Empty parts are kept, so 1..2.3 splits into four and fails on the empty one.
    const auto parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (QStringView part : parts) {
        // Three digits cannot overflow toUInt, so its result needs no flag. Leading zeros stay
        // decimal: 010 is 10.
        if (!AllDigits(part) || part.size() > 3)
            return std::nullopt;
        const uint value = part.toUInt();
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | value;
    }
    return address;
}

std::optional<quint16> ParsePort(QStringView text)
{
    if (!AllDigits(text))
        return std::nullopt;
    // A long run of digits can exceed 32 bits; toUInt reports that through ok.
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return quint16(value);
}

#ifdef Q_OS_WIN

Result Test(quint32 ipv4, quint16 port, std::chrono::milliseconds wait)
{
    WSADATA data;
    const int startError = WSAStartup(MAKEWORD(2, 2), &data);
    if (startError != 0)
        return {Outcome::NoSockets, startError};
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket == INVALID_SOCKET) {
        // The error is read before WSACleanup, which could replace it. Each return after a
        // successful WSAStartup needs its own WSACleanup.
        const int error = WSAGetLastError();
        WSACleanup();
        return {Outcome::SocketError, error};
    }
    u_long nonBlocking = 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(ipv4);
    // A refused connection shows as an exception, a made one as writable.
    connect(socket, reinterpret_cast<const sockaddr*>(&server), sizeof server);
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    const auto microseconds = std::chrono::microseconds(wait).count();
    // Split into whole seconds and the rest: 2500 ms gives 2 s and 500000 microseconds.
    timeval timeout{long(microseconds / 1000000), long(microseconds % 1000000)};
    const int ready = select(0, nullptr, &writable, &failed, &timeout);
    Result result{Outcome::TimedOut, 0};
    if (ready > 0 && FD_ISSET(socket, &failed))
        result = {Outcome::Failed, 0};
    else if (ready > 0 && FD_ISSET(socket, &writable))
        result = {Outcome::Connected, 0};
    else if (ready < 0)
        result = {Outcome::Failed, WSAGetLastError()};
    nonBlocking = 0;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
    closesocket(socket);
    WSACleanup();
    return result;
}

#else

namespace {

// Writable after the wait means the connection was settled either way; the
// socket's pending error tells which.
Result Settled(int socket, short events)
{
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    // An error or hang-up flag counts as a failure even with no pending error; the code is then 0.
    if (error == 0 && (events & (POLLERR | POLLHUP)) == 0)
        return {Outcome::Connected, 0};
    return {Outcome::Failed, error};
}

Result Connect(int socket, quint32 ipv4, quint16 port, std::chrono::milliseconds wait)
{
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(ipv4);
    // A non-blocking connect normally returns EINPROGRESS, and one interrupted by a signal goes on
    // in the background, so both lead to the wait below.
    if (connect(socket, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0)
        return {Outcome::Connected, 0};
    // Refused or unreachable at once: the socket would then look writable.
    if (errno != EINPROGRESS && errno != EINTR)
        return {Outcome::Failed, errno};
    // The end is fixed once, so a signal that interrupts poll does not lengthen the whole wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Rounded up, so that 0.4 ms left does not become a zero wait and end the test early.
        // Below, a passed deadline is raised to 0, because poll takes a negative time as no limit.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{socket, POLLOUT, 0};
        const int ready = poll(&watched, 1, int(std::max<qint64>(left.count(), 0)));
        if (ready > 0)
            return Settled(socket, watched.revents);
        if (ready == 0)
            return {Outcome::TimedOut, 0};
        if (errno != EINTR)
            return {Outcome::Failed, errno};
    }
}

} // namespace

Result Test(quint32 ipv4, quint16 port, std::chrono::milliseconds wait)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return {Outcome::SocketError, errno};
    const int flags = fcntl(socket, F_GETFL);
    fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    const Result result = Connect(socket, ipv4, port, wait);
    fcntl(socket, F_SETFL, flags);
    close(socket);
    return result;
}

#endif

} // namespace ServerConnection
