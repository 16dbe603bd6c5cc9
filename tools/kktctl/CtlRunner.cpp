// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlRunner.h"

#include "link/KktResultWords.h"
#include "snapshot/GoodsSnapshotKeeper.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

// A byte that stands for a character ('0', '1') shown both ways.
QString byteText(quint8 byte)
{
    // Padded to two digits, so 5 gives 0x05 and 0x31 goes on to become '1' (0x31).
    const QString hex = u"0x%1"_s.arg(uint(byte), 2, 16, QChar(u'0'));
    // Quotes are for printable ASCII, space to tilde. Control bytes, 0x7F and everything above
    // stay as hex alone.
    if (byte >= 0x20 && byte < 0x7F)
        return u"'%1' (%2)"_s.arg(QChar(char16_t(byte)), hex);
    return hex;
}

} // namespace

CtlRunner::CtlRunner(KktLink& link, QTextStream& out) : m_link(link), m_out(out) {}

// Each handler makes one exchange over the link, prints its outcome and returns the link's result
// byte unchanged, so the caller can use it as the exit status.
quint8 CtlRunner::run(const CtlRequest& request, const KktConnection& connection)
{
    switch (request.command) {
    case CtlCommand::Check:
        return check(connection);
    case CtlCommand::ReadParam:
        return readParam(request, connection);
    case CtlCommand::WriteParam:
        return writeParam(request, connection);
    case CtlCommand::ReadItem:
        return exchangeItem(request, connection, KktMode::Read);
    case CtlCommand::WriteItem:
        return exchangeItem(request, connection, KktMode::Write);
    case CtlCommand::Clear:
        return clear(connection);
    // Not single commands: CtlTransferRunner, the port list and the finder run these.
    case CtlCommand::ConfigWrite:
    case CtlCommand::ConfigRead:
    case CtlCommand::ConfigVerify:
    case CtlCommand::GoodsWrite:
    case CtlCommand::GoodsRead:
    case CtlCommand::GoodsUndo:
    case CtlCommand::GoodsConvert:
    case CtlCommand::Ports:
    case CtlCommand::Find:
        break;
    }
    // Reached without any exchange or output, yet it reads as success, so the caller has to route
    // these commands elsewhere before calling run.
    return KktResult::Done;
}

quint8 CtlRunner::check(const KktConnection& connection)
{
    TKktLinkAnswer answer;
    const quint8 result = m_link.CheckKktLink(connection, answer);
    printResult(result);
    // The answer's fields are printed after Done alone; on any other result the output ends with
    // the result and its advice.
    if (result == KktResult::Done) {
        m_out << "bytes 4-7: " << uint(answer.Byte4) << ' ' << uint(answer.Byte5) << ' '
              << uint(answer.Byte6) << ' ' << uint(answer.Byte7) << '\n'
              << "word 8: " << answer.Word8 << '\n'
              << "bytes 10-15: " << uint(answer.Byte10) << ' ' << uint(answer.Byte11) << ' '
              << uint(answer.Byte12) << ' ' << uint(answer.Byte13) << ' ' << uint(answer.Byte14)
              << ' ' << uint(answer.Byte15) << '\n'
              << "long 16: " << answer.Long16 << '\n'
              << "bytes 20-21: " << uint(answer.Byte20) << ' ' << uint(answer.Byte21) << '\n'
              << "number 22: " << answer.Number22 << '\n';
    }
    return result;
}

quint8 CtlRunner::readParam(const CtlRequest& request, const KktConnection& connection)
{
    // Named so that it lives until the method returns and spans the exchange; an unnamed temporary
    // would end on this line. It is switched on when the request's text comes from standard input.
    const KktLink::SecretScope secret(m_link, request.textFromInput);
    // The exchange works on these local variables, because the request is const and a read hands
    // back the attribute and text through them.
    quint8 attribute = request.attribute;
    QString text;
    const quint8 result =
        m_link.ExchangeParam(connection, KktMode::Read, request.table, request.row, request.field,
                             attribute, text, request.convert);
    printResult(result);
    if (result == KktResult::Done)
        m_out << "attribute: " << byteText(attribute) << '\n' << "text: " << text << '\n';
    return result;
}

quint8 CtlRunner::writeParam(const CtlRequest& request, const KktConnection& connection)
{
    const KktLink::SecretScope secret(m_link, request.textFromInput);
    quint8 attribute = request.attribute;
    // A copy again, as the exchange takes the text by a variable it may change. What it holds
    // afterwards is not printed for a write.
    QString text = request.text;
    const quint8 result =
        m_link.ExchangeParam(connection, KktMode::Write, request.table, request.row, request.field,
                             attribute, text, request.convert);
    printResult(result);
    return result;
}

quint8 CtlRunner::exchangeItem(const CtlRequest& request, const KktConnection& connection,
                               KktMode mode)
{
    // Goes out as the request's item and comes back as the register's, so after the exchange it
    // may no longer match the request.
    TKktGoodsItem item = request.item;
    const quint8 result = m_link.ExchangeGoodsItem(connection, mode, item);
    printResult(result);
    if (mode == KktMode::Write) {
        // Called whatever the result, unlike the clearing below: a write that ended in an error
        // does not prove that the register still holds the old item. The number comes from the
        // request, since the exchange may have changed the local item.
        const ExchangeResult kept = GoodsSnapshotKeeper::AfterItemWrite(
            {connection.PortName, connection.NumKKT}, request.item.Number);
        // A snapshot that could not be updated adds a line but leaves the returned result alone,
        // so a successful write still ends with Done.
        if (!kept.ok)
            m_out << "snapshot: " << kept.message << '\n';
    }
    // The register answers a write with the item as it now holds it.
    if (result == KktResult::Done) {
        m_out << "item: " << item.Number << '\n'
              << "font: " << byteText(item.Font) << '\n'
              << "name: " << item.Name << '\n'
              << "barcode: " << item.Barcode << '\n'
              << "price: " << item.Price << '\n'
              << "department: " << uint(item.Department) << '\n';
    }
    return result;
}

quint8 CtlRunner::clear(const KktConnection& connection)
{
    // Filled by the link but not shown; the outcome rests on the result byte.
    quint8 status = 0;
    const quint8 result = m_link.ClearKktGoodsBase(connection, status);
    printResult(result);
    // The snapshot is touched after a confirmed clearing only. As with an item write, trouble in
    // keeping it is printed and does not change the result.
    if (result == KktResult::Done) {
        const ExchangeResult kept =
            GoodsSnapshotKeeper::AfterClear({connection.PortName, connection.NumKKT});
        if (!kept.ok)
            m_out << "snapshot: " << kept.message << '\n';
    }
    return result;
}

void CtlRunner::printResult(quint8 result)
{
    m_out << "result: " << uint(result) << " (" << KktResultWords::MeaningInEnglish(result)
          << ")\n";
    // The advice depends on the link's current port error as well as the byte, so call this right
    // after the exchange it reports, before the link is used again.
    if (result != KktResult::Done)
        m_out << KktResultWords::Advice(result, m_link.PortError()) << '\n';
}
