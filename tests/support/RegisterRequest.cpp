// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterRequest.h"

namespace {
// Decodes request frames by fixed byte positions; WrittenGoodsItems() and GoodsReadCount() run
// each frame through DecodeRequest(), which needs at least 13 bytes because it reads index 12.
constexpr int kFieldLength = 24;
} // namespace

RegisterRequest DecodeRequest(const QByteArray& frame)
{
    return {frame.at(6),
            quint8(frame.at(8)),
            quint8(frame.at(9)),
            quint8(frame.at(10)),
            quint8(frame.at(11)),
            quint8(frame.at(12)),
            frame.mid(13, kFieldLength)};
}

QByteArray ParamField(const QByteArray& text)
{
    // A 5-byte text gets 19 zero bytes.
    return text + QByteArray(kFieldLength - text.size(), '\0');
}

QList<int> WrittenGoodsItems(const QList<QByteArray>& frames)
{
    QList<int> items;
    for (const QByteArray& frame : frames) {
        const RegisterRequest request = DecodeRequest(frame);
        // Bytes 9 and 10 hold the item number low byte first: 0x2C and 0x01 give 0x2C | 0x01 << 8
        // = 300.
        if (request.command == 'T' && request.mode == 0)
            items.append(quint8(frame.at(9)) | quint8(frame.at(10)) << 8);
    }
    return items;
}

int GoodsReadCount(const QList<QByteArray>& frames)
{
    int reads = 0;
    for (const QByteArray& frame : frames) {
        const RegisterRequest request = DecodeRequest(frame);
        reads += request.command == 'T' && request.mode == 1;
    }
    return reads;
}
