// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktFrame.h"

#include <numeric>

namespace {

quint16 sumOf(const TKktFrame& frame, qint32 length)
{
    // The sum runs in unsigned int and fits 16 bits: even 256 bytes of 255 give 65280, so the cast
    // loses nothing.
    return static_cast<quint16>(
        std::accumulate(frame.Data.begin(), frame.Data.begin() + length, 0u));
}

} // namespace

void SetFrameChecksum(TKktFrame& frame)
{
    const quint16 sum = sumOf(frame, frame.Count - 2);
    frame.Data[frame.Count - 2] = static_cast<quint8>(sum & 0xFF);
    frame.Data[frame.Count - 1] = static_cast<quint8>(sum >> 8);
}

quint16 FrameChecksumDiff(const TKktFrame& frame)
{
    // Count must be at least 2 here; Exchange turns shorter answers away before it calls this.
    const quint16 received = static_cast<quint16>(frame.Data[frame.Count - 2] |
                                                  (frame.Data[frame.Count - 1] << 8));
    return sumOf(frame, frame.Count - 2) ^ received;
}
