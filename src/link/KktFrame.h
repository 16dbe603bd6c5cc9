// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>

// The frame buffer of the register link: a request is built here and the answer
// is read into the same bytes.
struct TKktFrame
{
    std::array<quint8, 256> Data{};
    qint32 Count = 0; // request bytes to send, or answer bytes received
};

namespace KktFrameByte {
inline constexpr quint8 Start1 = 0x17;
inline constexpr quint8 Start2 = 0x02;
inline constexpr quint8 End = 0x19;
inline constexpr quint8 StatusOffset = 3;
} // namespace KktFrameByte

// Writes the 16-bit additive checksum of bytes 0 .. Count-3 into the last two of
// the first Count bytes, low byte first.
void SetFrameChecksum(TKktFrame& frame);
// The checksum computed over the first Count-2 bytes XOR the one received; 0 when intact.
quint16 FrameChecksumDiff(const TKktFrame& frame);
