// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameReader.h"

#include "link/KktFrame.h"

#include <utility>

namespace {

// Gathers received bytes in a buffer and cuts request frames out of it, so a frame may come in
// several reads and one read may hold several frames. Only the start bytes and the length are
// looked at; the checksum is left to the caller. Dropped bytes collect in m_skipped until
// takeSkipped empties it.
constexpr qsizetype kLengthOffset = 7;
constexpr qsizetype kShortestFrame = 11;
// A part frame older than this is noise or a sender that gave up.
constexpr std::chrono::milliseconds kStaleAfter{500};

const QByteArray kFrameStart{"\x17\x02", 2};

} // namespace

QList<FrameReader::Frame> FrameReader::append(QByteArrayView bytes, Clock::time_point now)
{
    if (!m_buffer.isEmpty() && now - m_lastByteAt > kStaleAfter)
        skip(m_buffer.size());
    if (m_buffer.isEmpty())
        m_firstByteAt = now;
    m_buffer.append(bytes);
    m_lastByteAt = now;

    QList<Frame> frames;
    for (;;) {
        const qsizetype start = m_buffer.indexOf(kFrameStart);
        if (start < 0) {
            // Keep a last 0x17: its 0x02 may still come.
            skip(m_buffer.endsWith(char{KktFrameByte::Start1}) ? m_buffer.size() - 1
                                                               : m_buffer.size());
            break;
        }
        skip(start);
        if (m_buffer.size() <= kLengthOffset)
            break;
        const qsizetype length = static_cast<quint8>(m_buffer[kLengthOffset]);
        if (length < kShortestFrame) {
            // Drops only the 0x17, so a true start among the following bytes is still found.
            skip(1);
            continue;
        }
        if (m_buffer.size() < length)
            break;
        frames.append({m_buffer.first(length), m_firstByteAt});
        m_buffer.remove(0, length);
        // The frame was completed by this call, so the bytes behind it arrived now too.
        m_firstByteAt = now;
    }
    return frames;
}

QByteArray FrameReader::takeSkipped()
{
    return std::exchange(m_skipped, {});
}

void FrameReader::skip(qsizetype count)
{
    m_skipped += m_buffer.first(count);
    m_buffer.remove(0, count);
}
