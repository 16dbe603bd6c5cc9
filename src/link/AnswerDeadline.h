// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// How long a serial transport's read may still wait for the rest of an answer:
// the read time-out counts from the start of the read, and once bytes have come,
// no more than KktTransport::kByteGapMs may pass after the last of them.
class AnswerDeadline final
{
public:
    // Starts the read.
    explicit AnswerDeadline(qint64 readTimeoutMs);

    // The wait left for the next bytes; 0 or less when the read is over.
    qint64 waitMs() const;
    void bytesArrived();

private:
    QElapsedTimer m_sinceStart;
    qint64 m_readTimeoutMs;
    // When the last bytes came, in ms since the start; none yet while negative.
    qint64 m_lastBytesAtMs = -1;
};
