// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktLink.h"

#include "link/KktBusyRule.h"
#include "link/KktResultWords.h"
#include "link/KktTextCodec.h"
#include "link/KktTransport.h"
#include "common/Windows1251.h"
#include "link/ExchangeLog.h"
#include "link/KktSecretField.h"

#include <QThread>
#include <algorithm>

namespace {

constexpr quint8 kCommandLinkCheck = 'u';
constexpr quint8 kCommandClearGoods = 'c';
constexpr quint8 kCommandParam = 'p';
constexpr quint8 kCommandGoodsItem = 'T';

// Whole frame lengths: 8 header bytes, the payload, then the end byte and two checksum bytes. With
// no payload that is 8 + 3 = 11.
constexpr qint32 kShortFrameLength = 11;
constexpr qint32 kParamFrameLength = 40;
constexpr qint32 kGoodsFrameLength = 51;

constexpr qsizetype kLinkCheckAnswerLength = 31;
constexpr qsizetype kClearAnswerLength = 7;
constexpr qsizetype kParamAnswerLength = 36;
constexpr qsizetype kGoodsAnswerLength = 46;

// Where a text parameter request names its field, and where the text of the
// command lies in its request and answer.
constexpr qsizetype kParamTableOffset = 9;
constexpr qsizetype kParamRowOffset = 10;
constexpr qsizetype kParamFieldOffset = 11;
constexpr qsizetype kParamRequestTextOffset = 13;
constexpr qsizetype kParamAnswerTextOffset = 9;

// Whether a text parameter request addresses a field that holds a secret; its
// answer carries the same field.
bool carriesSecretField(const QByteArray& request)
{
    // A command that never sent a frame is logged with empty bytes, so the size is checked before
    // bytes 9 to 11 are read.
    if (request.size() <= kParamFieldOffset)
        return false;
    return KktSecretField::IsSecret(quint8(request[kParamTableOffset]),
                                    quint8(request[kParamRowOffset]),
                                    quint8(request[kParamFieldOffset]));
}

void putLittleEndian(TKktFrame& frame, int offset, quint64 value, int width)
{
    // The lowest byte goes first, and bits above the width are dropped: 0x1234 with width 2
    // becomes 34 12.
    for (int i = 0; i < width; ++i)
        frame.Data[offset + i] = static_cast<quint8>(value >> (8 * i));
}

quint64 getLittleEndian(const TKktFrame& frame, int offset, int width)
{
    quint64 value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one. The result is
    // unsigned; a caller that wants a sign has to cast.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | frame.Data[offset + i];
    return value;
}

void putText(TKktFrame& frame, int offset, QByteArrayView text)
{
    // A longer text is cut so that it can't run into the next field. A shorter one leaves zeros
    // behind it, because Exchange clears the buffer before each request.
    const qsizetype length = std::min(text.size(), KktField::TextLength);
    std::copy_n(text.begin(), length, frame.Data.begin() + offset);
}

QByteArrayView textField(const TKktFrame& frame, int offset)
{
    // A view into the frame, not a copy: it has to be decoded before the buffer is filled again.
    return QByteArrayView(frame.Data.data() + offset, KktField::TextLength);
}

// Upper-cased by the code page's rule and mapped to the register's character set.
QByteArray kktText(const QString& text)
{
    return KktTextCodec::TextToKkt(Windows1251::toUpper(Windows1251::encode(text)));
}

} // namespace

namespace KktStoredForm {

QString Text(const QString& text)
{
    // The cut falls on the converted bytes, as putText does it when the text is sent.
    return Windows1251::decode(
        KktTextCodec::TextFromKkt(kktText(text).left(KktField::TextLength)));
}

QString RawText(const QString& text)
{
    return Windows1251::decode(
        KktTextCodec::RawTextFromKkt(Windows1251::encode(text).left(KktField::TextLength)));
}

QString GoodsName(const QString& name)
{
    // Cuts characters first and converted bytes second, the same order as in RunGoodsItem.
    return Text(name.left(KktField::TextLength));
}

std::optional<QString> Barcode(const QString& barcode)
{
    bool ok = false;
    const qint64 value = barcode.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The mask matches the six bytes the frame has for a barcode: 281474976710661, which is 2^48 +
    // 5, comes back as 5, and -1 as 281474976710655.
    return QString::number(static_cast<quint64>(value) & KktField::MaxBarcode);
}

std::optional<QString> Price(const QString& kopecks)
{
    bool ok = false;
    const qint32 value = kopecks.toInt(&ok);
    if (!ok)
        return std::nullopt;
    // Widening to 64 bits first carries the sign into the fifth byte, so -100 gives 1099511627676.
    // A text above 2147483647 has already failed in toInt.
    return QString::number(static_cast<quint64>(static_cast<qint64>(value)) &
                           ((quint64(1) << 40) - 1));
}

} // namespace KktStoredForm

KktLink::KktLink(KktTransport& transport) : m_transport(transport) {}

bool KktLink::OpenKktPort(const KktConnection& connection)
{
    if (connection.Delay > 0)
        QThread::msleep(static_cast<unsigned long>(connection.Delay));
    return m_transport.open(connection.PortName, connection.Speed, connection.TimeOut);
}

void KktLink::CloseKktPort()
{
    m_transport.close();
}

void KktLink::PurgeKktPort()
{
    m_transport.purge();
}

KktPortError KktLink::PortError() const
{
    // A refused hold means the device was not opened for that command, so the transport's own
    // error texts are left out.
    if (m_busyOwner)
        return {{}, {}, true, *m_busyOwner};
    return {m_transport.errorString(), m_transport.accessProblem()};
}

// Only notes the port; holding it is left to take() or the first command. A hold on a different
// port than the outermost one is not counted and changes nothing in the link.
KktLink::PortHold::PortHold(KktLink& link, const QString& portName)
    : m_link(link), m_counted(link.m_holdDepth == 0 || link.m_holdPort == portName)
{
    if (!m_counted)
        return;
    if (m_link.m_holdDepth++ == 0)
        m_link.m_holdPort = portName;
}

KktLink::PortHold::~PortHold()
{
    // The order of the test matters: an uncounted hold must not lower the depth, and an inner one
    // on the same port only lowers it, say from 2 to 1.
    if (!m_counted || --m_link.m_holdDepth > 0)
        return;
    // A hold that ran no command and never called take(), or was refused, has nothing to release.
    if (m_link.m_holdTaken)
        m_link.m_transport.releasePort(m_link.m_holdPort);
    m_link.m_holdTaken = false;
    m_link.m_holdPort.clear();
}

bool KktLink::PortHold::take()
{
    // Inside a hold on another port each command holds its own port.
    return !m_counted || m_link.HoldPort(m_link.m_holdPort);
}

bool KktLink::HoldPort(const QString& portName)
{
    const bool forTheHold = m_holdDepth > 0 && portName == m_holdPort;
    // The port already belongs to the hold, so later commands on it go ahead without asking the
    // transport again.
    if (forTheHold && m_holdTaken)
        return true;
    qint64 owner = 0;
    if (!m_transport.holdPort(portName, owner)) {
        m_busyOwner = owner;
        return false;
    }
    m_busyOwner.reset();
    // Keeps a flag that is already set: a command on another port inside the hold must not make
    // the link forget that it still has to release the hold's port.
    m_holdTaken = m_holdTaken || forTheHold;
    return true;
}

// Callers check m_log first; it is used here without a test.
void KktLink::LogCommand(const KktConnection& connection, quint8 command, quint8 result,
                         int attempts)
{
    KktExchangeRecord record;
    record.Port = connection.PortName;
    record.Command = command;
    record.Result = result;
    record.Attempts = attempts;
    // With no attempts, m_lastSent and m_frame still hold an earlier command's bytes, so they stay
    // out of the record.
    if (attempts > 0) {
        record.Sent.Bytes = m_lastSent;
        record.Received.Bytes =
            QByteArray(reinterpret_cast<const char*>(m_frame.Data.data()), m_frame.Count);
    }
    // The register's own status byte can have the same value as PortFailed. Zero attempts tells
    // that the port was the reason.
    if (result == KktResult::PortFailed && attempts == 0)
        record.PortError = m_busyOwner ? KktResultWords::PortBusy(*m_busyOwner)
                                       : m_transport.errorString();
    if (command == kCommandParam && (m_secret || carriesSecretField(record.Sent.Bytes))) {
        // The text and the checksum over it, which would give the text away.
        const auto hide = [](KktLoggedFrame& frame, qsizetype textOffset) {
            frame.HiddenRanges = {{textOffset, KktField::TextLength}, {frame.Bytes.size() - 2, 2}};
        };
        // In a full 40-byte request this hides bytes 13 to 36 and 38 to 39; in a full 36-byte
        // answer, bytes 9 to 32 and 34 to 35.
        hide(record.Sent, kParamRequestTextOffset);
        hide(record.Received, kParamAnswerTextOffset);
    }
    m_log->Record(record);
}

// Needs an open port and leaves it open. Only a busy status leads to another attempt; silence or a
// bad checksum ends the command at once.
quint8 KktLink::Exchange(const KktConnection& connection, const Request& request)
{
    quint8 result = KktResult::NoAnswer;
    int attempt = 1;
    for (; attempt <= KktBusyRule::Attempts; ++attempt) {
        // The answer overwrote the request, so it is built afresh every time.
        m_frame.Data.fill(0);
        m_frame.Data[0] = KktFrameByte::Start1;
        m_frame.Data[1] = KktFrameByte::Start2;
        putLittleEndian(m_frame, 2, static_cast<quint32>(connection.NumKKT), 4);
        m_frame.Data[6] = request.command;
        m_frame.Data[7] = static_cast<quint8>(request.length);
        // The payload has to be in place before the checksum is set, since the sum covers it.
        if (request.fillPayload)
            request.fillPayload(m_frame);
        // The end byte sits just before the two checksum bytes: in an 11-byte frame it is byte 8,
        // with the checksum in 9 and 10.
        m_frame.Data[request.length - 3] = KktFrameByte::End;
        m_frame.Count = request.length;
        SetFrameChecksum(m_frame);

        PurgeKktPort();
        // Copied before the read, because the answer goes into the same buffer and the log needs
        // both.
        if (m_log)
            m_lastSent =
                QByteArray(reinterpret_cast<const char*>(m_frame.Data.data()), m_frame.Count);
        m_transport.write(QByteArrayView(m_frame.Data.data(), m_frame.Count));
        ++m_framesSent;

        m_frame.Count = 0;
        const QByteArray answer = m_transport.read(request.answerLength);
        std::copy(answer.begin(), answer.end(), m_frame.Data.begin());
        m_frame.Count = static_cast<qint32>(answer.size());

        if (m_frame.Count == 0) {
            result = KktResult::NoAnswer;
            break;
        }
        // The length test comes first, since the checksum is looked up at Count - 2 and Count - 1,
        // which a one-byte answer does not have.
        if (m_frame.Count < 3 || FrameChecksumDiff(m_frame) != 0) {
            result = KktResult::BadChecksum;
            break;
        }
        result = m_frame.Data[KktFrameByte::StatusOffset];
        // Runs before the busy test, so a handler also sees busy answers and must check the status
        // itself if it should ignore them.
        if (request.takeAnswer)
            request.takeAnswer(m_frame, result);
        if (!KktBusyRule::IsBusy(result))
            break;
    }
    // When all ten attempts end busy, the loop leaves attempt at 11, and the minimum brings it
    // back to 10. After a break it is already the number of requests sent.
    if (m_log)
        LogCommand(connection, request.command, result, std::min(attempt, KktBusyRule::Attempts));
    return result;
}

bool KktLink::HoldCommandPort(const KktConnection& connection, quint8 command)
{
    if (HoldPort(connection.PortName))
        return true;
    if (m_log)
        LogCommand(connection, command, KktResult::PortFailed, 0);
    return false;
}

void KktLink::ReleaseCommandPort(const KktConnection& connection)
{
    // A command of a hold leaves the port to the hold.
    if (m_holdDepth == 0 || connection.PortName != m_holdPort)
        m_transport.releasePort(connection.PortName);
}

// Each path that gets the port also releases it, and closing comes before releasing, so the device
// is no longer open when another program may take the port.
quint8 KktLink::Run(const KktConnection& connection, const Request& request)
{
    if (!HoldCommandPort(connection, request.command))
        return KktResult::PortFailed;
    quint8 result = KktResult::PortFailed;
    if (OpenKktPort(connection)) {
        result = Exchange(connection, request);
        CloseKktPort();
    } else if (m_log) {
        LogCommand(connection, request.command, KktResult::PortFailed, 0);
    }
    ReleaseCommandPort(connection);
    return result;
}

quint8 KktLink::CheckKktLink(const KktConnection& connection, TKktLinkAnswer& answer)
{
    Request request;
    request.command = kCommandLinkCheck;
    request.length = kShortFrameLength;
    request.answerLength = kLinkCheckAnswerLength;
    // Called only for answers with a good checksum; if none arrives, the caller's structure keeps
    // its old values.
    request.takeAnswer = [&answer](const TKktFrame& frame, quint8 status) {
        const auto& d = frame.Data;
        answer.Status = status;
        answer.Byte4 = d[4];
        answer.Byte5 = d[5];
        answer.Byte6 = d[6];
        answer.Byte7 = d[7];
        answer.Word8 = static_cast<quint16>(getLittleEndian(frame, 8, 2));
        answer.Byte10 = d[10];
        answer.Byte11 = d[11];
        answer.Byte12 = d[12];
        answer.Byte13 = d[13];
        answer.Byte14 = d[14];
        answer.Byte15 = d[15];
        answer.Long16 = static_cast<qint32>(getLittleEndian(frame, 16, 4));
        answer.Byte20 = d[20];
        answer.Byte21 = d[21];
        answer.Number22 = getLittleEndian(frame, 22, 6);
    };
    return Run(connection, request);
}

quint8 KktLink::ExchangeParam(const KktConnection& connection, KktMode mode, quint8 table,
                              quint8 row, quint8 field, quint8& attribute, QString& text,
                              bool convert)
{
    const bool reading = mode == KktMode::Read;
    QByteArray sent;
    // An empty text is sent as 24 zero bytes.
    if (!reading && !text.isEmpty())
        sent = convert ? kktText(text) : Windows1251::encode(text);

    Request request;
    request.command = kCommandParam;
    request.length = kParamFrameLength;
    request.answerLength = kParamAnswerLength;
    // The handlers capture locals and arguments by reference, which holds because Run finishes
    // with them before this method returns.
    request.fillPayload = [&](TKktFrame& frame) {
        frame.Data[8] = static_cast<quint8>(mode);
        frame.Data[kParamTableOffset] = table;
        frame.Data[kParamRowOffset] = row;
        frame.Data[kParamFieldOffset] = field;
        frame.Data[12] = attribute;
        putText(frame, kParamRequestTextOffset, sent);
    };
    // A write sets no handler, so the caller's attribute and text stay as they were passed.
    if (reading) {
        request.takeAnswer = [&](const TKktFrame& frame, quint8 /*status*/) {
            attribute = frame.Data[8];
            const QByteArrayView received = textField(frame, kParamAnswerTextOffset);
            text = Windows1251::decode(convert ? KktTextCodec::TextFromKkt(received)
                                               : KktTextCodec::RawTextFromKkt(received));
        };
    }
    return Run(connection, request);
}

// Does the holding and releasing around RunGoodsItem, which can then return early without giving
// the port back itself.
quint8 KktLink::ExchangeGoodsItem(const KktConnection& connection, KktMode mode,
                                  TKktGoodsItem& item)
{
    if (!HoldCommandPort(connection, kCommandGoodsItem))
        return KktResult::PortFailed;
    const quint8 result = RunGoodsItem(connection, mode, item);
    ReleaseCommandPort(connection);
    return result;
}

quint8 KktLink::RunGoodsItem(const KktConnection& connection, KktMode mode, TKktGoodsItem& item)
{
    if (!OpenKktPort(connection)) {
        if (m_log)
            LogCommand(connection, kCommandGoodsItem, KktResult::PortFailed, 0);
        return KktResult::PortFailed;
    }

    const bool reading = mode == KktMode::Read;
    qint64 barcode = 0;
    qint32 price = 0;
    if (!reading) {
        bool barcodeOk = false;
        bool priceOk = false;
        barcode = item.Barcode.toLongLong(&barcodeOk);
        price = item.Price.toInt(&priceOk);
        // The numbers are checked after the port has opened, so a port failure is reported ahead
        // of a bad number. No frame has been sent yet, hence the zero attempts, and the port must
        // be closed here because the usual close is skipped.
        if (!barcodeOk || !priceOk) {
            CloseKktPort();
            if (m_log)
                LogCommand(connection, kCommandGoodsItem, KktResult::BadNumber, 0);
            return KktResult::BadNumber;
        }
    }
    const QByteArray name = reading ? QByteArray() : kktText(item.Name.left(KktField::TextLength));

    Request request;
    request.command = kCommandGoodsItem;
    request.length = kGoodsFrameLength;
    request.answerLength = kGoodsAnswerLength;
    request.fillPayload = [&](TKktFrame& frame) {
        frame.Data[8] = static_cast<quint8>(mode);
        putLittleEndian(frame, 9, item.Number, 2);
        // A read names only the item number; the rest of the payload stays zero.
        if (reading)
            return;
        frame.Data[11] = item.Font;
        putText(frame, 12, name);
        putLittleEndian(frame, 36, static_cast<quint64>(barcode), 6);
        putLittleEndian(frame, 42, static_cast<quint32>(price), 4);
        // Extends the sign to a fifth byte, as the price is read back from five: -100 goes out as
        // 9C FF FF FF FF, and 100 as 64 00 00 00 00.
        frame.Data[46] = price < 0 ? 0xFF : 0x00;
        frame.Data[47] = item.Department;
    };
    request.takeAnswer = [&item](const TKktFrame& frame, quint8 status) {
        // The next attempt builds its request from this same item, so a busy answer must not
        // overwrite the number, font or department to be sent.
        if (KktBusyRule::IsBusy(status))
            return;
        item.Number = static_cast<quint16>(getLittleEndian(frame, 4, 2));
        item.Font = frame.Data[6];
        item.Name = Windows1251::decode(KktTextCodec::TextFromKkt(textField(frame, 7)));
        item.Barcode = QString::number(getLittleEndian(frame, 31, 6));
        // Five bytes read as unsigned, so a negative price does not come back with its minus sign.
        item.Price = QString::number(getLittleEndian(frame, 37, 5));
        item.Department = frame.Data[42];
    };
    const quint8 result = Exchange(connection, request);
    CloseKktPort();
    return result;
}

quint8 KktLink::ClearKktGoodsBase(const KktConnection& connection, quint8& status)
{
    Request request;
    request.command = kCommandClearGoods;
    request.length = kShortFrameLength;
    request.answerLength = kClearAnswerLength;
    // Set only from an answer with a good checksum. Without one the caller's status stays
    // unchanged, and just the returned result tells what happened.
    request.takeAnswer = [&status](const TKktFrame&, quint8 answered) { status = answered; };
    return Run(connection, request);
}
