// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterCommands.h"

#include "link/KktFrame.h"
#include "RegisterState.h"

#include <algorithm>

namespace {

// The fixed frame lengths of one command, counted over the whole frame with header, end byte and
// checksum. execute compares a request with requestLength, and statusAnswer sizes its answer by
// answerLength.
struct CommandShape
{
    quint8 code;
    qsizetype requestLength;
    qsizetype answerLength;
};

constexpr CommandShape kLinkCheck{'u', 11, 31};
constexpr CommandShape kClearGoods{'c', 11, 7};
constexpr CommandShape kTextParam{'p', 40, 36};
constexpr CommandShape kGoodsItem{'T', 51, 46};
// shapeOf searches this table. goodsItem is the default branch in execute, so a command added here
// needs a case of its own there, or it would be handled as a goods item.
constexpr CommandShape kShapes[] = {kLinkCheck, kClearGoods, kTextParam, kGoodsItem};

// What an unknown command is answered with: status and end byte only.
constexpr qsizetype kShortestAnswer = 7;
constexpr qsizetype kCommandOffset = 6;
constexpr quint8 kWrite = 0;
constexpr quint8 kRead = 1;

const CommandShape* shapeOf(quint8 code)
{
    const auto found =
        std::find_if(std::begin(kShapes), std::end(kShapes),
                     [code](const CommandShape& shape) { return shape.code == code; });
    return found == std::end(kShapes) ? nullptr : found;
}

quint8 commandOf(QByteArrayView request)
{
    // The request must have at least seven bytes: execute reads the code here before it compares
    // any length.
    return static_cast<quint8>(request[kCommandOffset]);
}

// An answer frame with its header and status; the data bytes are zero.
TKktFrame answerFrame(quint8 command, qsizetype length, quint8 status)
{
    // The caller fills in the data afterwards and finishes with sealed, which needs Count to be
    // set already.
    TKktFrame frame;
    frame.Count = static_cast<qint32>(length);
    frame.Data[0] = KktFrameByte::Start1;
    frame.Data[1] = KktFrameByte::Start2;
    frame.Data[2] = command;
    frame.Data[KktFrameByte::StatusOffset] = status;
    return frame;
}

// Puts the end byte and the checksum in and hands the frame's bytes out.
QByteArray sealed(TKktFrame& frame)
{
    // The last two bytes hold the checksum, so the end byte is third from the end: index 4 in a
    // 7-byte answer. It is set before the checksum is computed because the checksum covers it.
    frame.Data[frame.Count - 3] = KktFrameByte::End;
    SetFrameChecksum(frame);
    return QByteArray(reinterpret_cast<const char*>(frame.Data.data()), frame.Count);
}

quint64 littleEndian(QByteArrayView bytes, qsizetype offset, int width)
{
    quint64 value = 0;
    // Starts at the highest byte, which comes last on the line. Bytes 0x70 0x17 with width 2 give
    // first 0x17, then 0x1770, which is 6000.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[offset + i]);
    return value;
}

void putLittleEndian(TKktFrame& frame, qsizetype offset, int width, quint64 value)
{
    // The reverse of littleEndian: 6000 with width 2 is stored as 0x70 0x17. Bits above the given
    // width are dropped.
    for (int i = 0; i < width; ++i)
        frame.Data[offset + i] = static_cast<quint8>(value >> (8 * i));
}

RegisterState::Text textAt(QByteArrayView bytes, qsizetype offset)
{
    RegisterState::Text text;
    // Copies 24 bytes without a bounds check, so the request's length must have been checked
    // before.
    std::copy_n(bytes.begin() + offset, text.size(), text.begin());
    return text;
}

void putText(TKktFrame& frame, qsizetype offset, const RegisterState::Text& text)
{
    std::copy(text.begin(), text.end(), frame.Data.begin() + offset);
}

} // namespace

// Keeps a reference to the state, which therefore has to outlive this object; the faults are
// copied.
RegisterCommands::RegisterCommands(RegisterState& state, StorageFaults faults)
    : m_state(state), m_faults(faults)
{
}

QByteArray RegisterCommands::execute(QByteArrayView request)
{
    const CommandShape* shape = shapeOf(commandOf(request));
    // With no known shape there is no answer length to use, so the code is echoed in the shortest
    // frame.
    if (shape == nullptr) {
        TKktFrame frame = answerFrame(commandOf(request), kShortestAnswer, SimStatus::BadRequest);
        return sealed(frame);
    }
    // The handlers read fixed offsets without checks of their own and rely on this comparison. The
    // length is tested first, so the end byte is looked up in a request of known size.
    if (request.size() != shape->requestLength ||
        static_cast<quint8>(request[request.size() - 3]) != KktFrameByte::End)
        return statusAnswer(request, SimStatus::BadRequest);

    switch (shape->code) {
    case kLinkCheck.code:
        return linkCheck(request);
    case kClearGoods.code:
        return clearGoods(request);
    case kTextParam.code:
        return textParam(request);
    default:
        return goodsItem(request);
    }
}

QByteArray RegisterCommands::statusAnswer(QByteArrayView request, quint8 status)
{
    const quint8 command = commandOf(request);
    const CommandShape* shape = shapeOf(command);
    TKktFrame frame =
        answerFrame(command, shape == nullptr ? kShortestAnswer : shape->answerLength, status);
    return sealed(frame);
}

QByteArray RegisterCommands::shortened(QByteArrayView answer)
{
    // Takes just the command code and the status from the full answer. The checksum is computed
    // anew by sealed, since the old one covered the dropped data.
    TKktFrame frame = answerFrame(static_cast<quint8>(answer[2]), kShortestAnswer,
                                  static_cast<quint8>(answer[KktFrameByte::StatusOffset]));
    return sealed(frame);
}

QByteArray RegisterCommands::linkCheck(QByteArrayView request) const
{
    // What the register tells about itself; nothing reads it but a technician.
    TKktFrame frame = answerFrame(commandOf(request), kLinkCheck.answerLength, SimStatus::Done);
    frame.Data[4] = 1; // emulator version 1.0.0.0 in bytes 4 .. 7
    putLittleEndian(frame, 8, 2, RegisterState::GoodsCount);
    return sealed(frame);
}

QByteArray RegisterCommands::clearGoods(QByteArrayView request)
{
    m_state.clearGoods();
    TKktFrame frame = answerFrame(commandOf(request), kClearGoods.answerLength, SimStatus::Done);
    return sealed(frame);
}

QByteArray RegisterCommands::textParam(QByteArrayView request)
{
    const quint8 mode = static_cast<quint8>(request[8]);
    const quint8 table = static_cast<quint8>(request[9]);
    const quint8 row = static_cast<quint8>(request[10]);
    const quint8 field = static_cast<quint8>(request[11]);
    // Tested before the state is touched, so a bad mode changes nothing.
    if (mode != kWrite && mode != kRead)
        return statusAnswer(request, SimStatus::BadMode);
    if (mode == kWrite) {
        // The attribute is at byte 12 and the text fills bytes 13 to 36, which puts the end byte
        // at 37, third from the end of the 40-byte request.
        RegisterState::TextParam written{static_cast<quint8>(request[12]), textAt(request, 13)};
        if (row == m_faults.wrongTextRow)
            ++written.text.front();
        m_state.setParam(table, row, field, written);
    }

    // Both modes answer from the state, not from the request, so after a write the answer shows
    // what was really stored.
    const RegisterState::TextParam stored = m_state.param(table, row, field);
    TKktFrame frame = answerFrame(commandOf(request), kTextParam.answerLength, SimStatus::Done);
    // The address again in the bytes the link does not examine, for whoever reads a trace.
    frame.Data[4] = mode;
    frame.Data[5] = table;
    frame.Data[6] = row;
    frame.Data[7] = field;
    frame.Data[8] = stored.attribute;
    // The text fills bytes 9 to 32, and sealed puts the end byte at 33 of the 36-byte answer.
    putText(frame, 9, stored.text);
    return sealed(frame);
}

QByteArray RegisterCommands::goodsItem(QByteArrayView request)
{
    const quint8 mode = static_cast<quint8>(request[8]);
    const int number = static_cast<int>(littleEndian(request, 9, 2));
    if (mode != kWrite && mode != kRead)
        return statusAnswer(request, SimStatus::BadMode);
    // setItem and item need a number from 1 to 6000, so this has to come before both. It also
    // means that a wrongPriceItem of 0 matches no item.
    if (number < 1 || number > RegisterState::GoodsCount)
        return statusAnswer(request, SimStatus::ItemOutOfRange);
    if (mode == kWrite) {
        // Request layout: font at 11, name 12 to 35, barcode 36 to 41, price 42 to 46, department
        // 47, and the end byte at 48 of 51.
        RegisterState::GoodsItem item;
        item.font = static_cast<quint8>(request[11]);
        item.name = textAt(request, 12);
        item.barcode = littleEndian(request, 36, 6);
        item.price = littleEndian(request, 42, 5);
        if (number == m_faults.wrongPriceItem)
            ++item.price;
        item.department = static_cast<quint8>(request[47]);
        m_state.setItem(number, item);
    }

    // Read back from the state, so a write's answer carries the stored price, including one
    // changed by wrongPriceItem.
    const RegisterState::GoodsItem& stored = m_state.item(number);
    TKktFrame frame = answerFrame(commandOf(request), kGoodsItem.answerLength, SimStatus::Done);
    // The answer starts its data at byte 4, not 9, and has no mode byte: number 4 to 5, font 6,
    // name 7 to 30, barcode 31 to 36, price 37 to 41, department 42, end byte 43 of 46.
    putLittleEndian(frame, 4, 2, static_cast<quint64>(number));
    frame.Data[6] = stored.font;
    putText(frame, 7, stored.name);
    putLittleEndian(frame, 31, 6, stored.barcode);
    putLittleEndian(frame, 37, 5, stored.price);
    frame.Data[42] = stored.department;
    return sealed(frame);
}
