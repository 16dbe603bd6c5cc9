// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/AnswerDeadline.h"

#include "link/KktTransport.h"

#include <algorithm>

// Computes the wait left as the nearer of two ends, so new bytes renew the gap but not the whole
// time: 980 ms into a 1000 ms read, at most 20 ms remain.
AnswerDeadline::AnswerDeadline(qint64 readTimeoutMs) : m_readTimeoutMs(readTimeoutMs)
{
    m_sinceStart.start();
}

qint64 AnswerDeadline::waitMs() const
{
    const qint64 elapsed = m_sinceStart.elapsed();
    const qint64 untilTimeout = m_readTimeoutMs - elapsed;
    if (m_lastBytesAtMs < 0)
        return untilTimeout;
    return std::min(untilTimeout, KktTransport::kByteGapMs - (elapsed - m_lastBytesAtMs));
}

void AnswerDeadline::bytesArrived()
{
    m_lastBytesAtMs = m_sinceStart.elapsed();
}
