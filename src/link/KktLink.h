// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktFrame.h"
#include "link/KktPortError.h"

#include <QString>
#include <functional>
#include <optional>

class ExchangeLog;
class KktTransport;

// Where a command goes: port, speed, read time-out, delay before opening and
// the register number that every frame carries.
struct KktConnection
{
    QString PortName;
    qint32 Speed = 19200;
    qint32 TimeOut = 3500;
    qint32 Delay = 0;
    qint32 NumKKT = 0;
};

// The fields of the link-check answer, handed back as they stand.
struct TKktLinkAnswer
{
    quint8 Status = 0;
    quint8 Byte4 = 0, Byte5 = 0, Byte6 = 0, Byte7 = 0;
    quint16 Word8 = 0;
    quint8 Byte10 = 0, Byte11 = 0, Byte12 = 0, Byte13 = 0, Byte14 = 0, Byte15 = 0;
    qint32 Long16 = 0;
    quint8 Byte20 = 0, Byte21 = 0;
    quint64 Number22 = 0; // unsigned 48-bit
};

// One goods item as the 'T' command carries it. Barcode and price are decimal
// texts (price in kopecks).
struct TKktGoodsItem
{
    quint16 Number = 0;
    quint8 Font = '0';
    QString Name;
    QString Barcode;
    QString Price;
    quint8 Department = 0;
};

// What the register's fields hold: a text of 24 characters, a barcode of 48 bits.
namespace KktField {
inline constexpr qsizetype TextLength = 24;
inline constexpr quint64 MaxBarcode = (quint64(1) << 48) - 1;
} // namespace KktField

// Command results besides the register's own status bytes.
namespace KktResult {
inline constexpr quint8 Done = 0;
inline constexpr quint8 PortFailed = 1;
inline constexpr quint8 NoAnswer = 2;
inline constexpr quint8 BadChecksum = 3;
inline constexpr quint8 BadNumber = 5;
} // namespace KktResult

// What the register hands back for a value after a write took it: the same
// conversions the commands apply on the way out and on the way back.
namespace KktStoredForm {
// A text parameter or goods name: upper-cased and converted, cut to 24 bytes.
QString Text(const QString& text);
// A text parameter sent without conversion: as it stands, cut to 24 bytes,
// without the control bytes a read drops.
QString RawText(const QString& text);
// A goods item's name: cut to 24 characters before the conversion.
QString GoodsName(const QString& name);
// A barcode keeps its low 48 bits; nothing when the text does not convert.
std::optional<QString> Barcode(const QString& barcode);
// A price in kopecks comes back as an unsigned 40-bit number (-1 as
// 1099511627775); nothing when the text does not convert.
std::optional<QString> Price(const QString& kopecks);
} // namespace KktStoredForm

enum class KktMode : quint8 { Write = 0, Read = 1 };

// The register link: one frame buffer and one transport, one command at a time.
// Every command opens the port, exchanges frames (sending again while the
// register answers busy, at most ten times) and closes the port before it
// returns its result byte.
class KktLink final
{
public:
    explicit KktLink(KktTransport& transport);

    quint8 CheckKktLink(const KktConnection& connection, TKktLinkAnswer& answer);
    quint8 ExchangeParam(const KktConnection& connection, KktMode mode, quint8 table, quint8 row,
                         quint8 field, quint8& attribute, QString& text, bool convert);
    quint8 ExchangeGoodsItem(const KktConnection& connection, KktMode mode, TKktGoodsItem& item);
    quint8 ClearKktGoodsBase(const KktConnection& connection, quint8& status);

    const TKktFrame& Frame() const { return m_frame; }
    // Requests sent since the link was made, repeated ones included.
    qint64 FramesSent() const { return m_framesSent; }

    // Every command, once it ends, goes to this log (none: nothing is logged).
    void SetLog(ExchangeLog* log) { m_log = log; }
    // Why the port did not open for the last command.
    KktPortError PortError() const;

    // While one lives, the commands on its port form one transfer: the port is
    // held from the first of them (or from take()) to the end of the hold, so no
    // other program's command comes between them, while each command still opens
    // and closes the device. A command outside a hold holds the port for itself.
    // Holds on one port nest: the outermost one decides.
    class PortHold final
    {
    public:
        PortHold(KktLink& link, const QString& portName);
        ~PortHold();
        PortHold(const PortHold&) = delete;
        PortHold& operator=(const PortHold&) = delete;

        // Holds the port now; false, with PortError() saying who has it, when
        // another program does.
        bool take();

    private:
        KktLink& m_link;
        // False for a hold inside one on another port: its commands hold the
        // port each for itself.
        const bool m_counted;
    };

    // The log shows the text of a secret field (KktSecretField) as '*'. While
    // one of these lives, so it does for every text parameter command: for a
    // text the user keeps off the command line, wherever it goes.
    class SecretScope final
    {
    public:
        explicit SecretScope(KktLink& link, bool secret = true)
            : m_link(link), m_before(link.m_secret)
        {
            link.m_secret = secret;
        }
        ~SecretScope() { m_link.m_secret = m_before; }
        SecretScope(const SecretScope&) = delete;
        SecretScope& operator=(const SecretScope&) = delete;

    private:
        KktLink& m_link;
        const bool m_before;
    };

private:
    // One command's frames: what it sends and what it takes from each answer
    // whose checksum is good.
    struct Request
    {
        quint8 command = 0;
        qint32 length = 0;
        qsizetype answerLength = 0;
        std::function<void(TKktFrame&)> fillPayload;
        std::function<void(const TKktFrame&, quint8 status)> takeAnswer;
    };

    // Holds the port for a command, or for the hold it belongs to; false when
    // another program has it.
    bool HoldPort(const QString& portName);
    // HoldPort for one command, logging the command when the port is refused.
    bool HoldCommandPort(const KktConnection& connection, quint8 command);
    // Gives back a port held for one command only.
    void ReleaseCommandPort(const KktConnection& connection);
    // Holds the port, opens it, exchanges, closes and releases it.
    quint8 Run(const KktConnection& connection, const Request& request);
    // The goods item command on a held port: opens it, checks the numbers,
    // exchanges, closes it.
    quint8 RunGoodsItem(const KktConnection& connection, KktMode mode, TKktGoodsItem& item);
    // The attempts on an open port: sends again while the register is busy.
    quint8 Exchange(const KktConnection& connection, const Request& request);
    bool OpenKktPort(const KktConnection& connection);
    void CloseKktPort();
    void PurgeKktPort();
    // Hands the command to the log: the frames of its last attempt.
    void LogCommand(const KktConnection& connection, quint8 command, quint8 result, int attempts);

    KktTransport& m_transport;
    TKktFrame m_frame;
    ExchangeLog* m_log = nullptr;
    bool m_secret = false;
    // The port of the outermost PortHold, how many holds on it live and whether
    // the port is held for them.
    QString m_holdPort;
    int m_holdDepth = 0;
    bool m_holdTaken = false;
    // Why the last command's port was refused: another program's transfer.
    std::optional<qint64> m_busyOwner;
    QByteArray m_lastSent; // kept only while a log is set
    qint64 m_framesSent = 0;
};
