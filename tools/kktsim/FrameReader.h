// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <chrono>

// Cuts the received byte stream into request frames: a frame starts with 0x17
// 0x02 and its length is the byte at offset 7. Bytes before a frame start are
// skipped; a part frame left alone for a while is given up, as a register does
// when the sender stopped in the middle.
class FrameReader final
{
public:
    using Clock = std::chrono::steady_clock;

    struct Frame
    {
        QByteArray bytes;
        Clock::time_point firstByteAt; // when its first byte was read
    };

    // The complete frames the bytes finish, in order.
    QList<Frame> append(QByteArrayView bytes, Clock::time_point now);
    // The bytes skipped since the last call, for the trace.
    QByteArray takeSkipped();

private:
    void skip(qsizetype count);

    QByteArray m_buffer;
    QByteArray m_skipped;
    Clock::time_point m_firstByteAt;
    Clock::time_point m_lastByteAt;
};
