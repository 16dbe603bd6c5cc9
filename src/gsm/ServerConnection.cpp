#include "gsm/ServerConnection.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>

namespace ServerConnection {

namespace {

bool AllDigits(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<quint32> ParseIpv4(QStringView text)
{
    const auto parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (QStringView part : parts) {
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
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return quint16(value);
}

Result Test(quint32 ipv4, quint16 port, std::chrono::milliseconds wait)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(ipv4), port);
    const bool connected = socket.waitForConnected(int(wait.count()));
    const QAbstractSocket::SocketError error = socket.error();
    socket.abort();
    if (connected)
        return {Outcome::Connected, 0};
    switch (error) {
    case QAbstractSocket::SocketTimeoutError:
        return {Outcome::TimedOut, 0};
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::UnsupportedSocketOperationError:
        return {Outcome::SocketError, int(error)};
    default:
        return {Outcome::Failed, int(error)};
    }
}

} // namespace ServerConnection
