// SPDX-License-Identifier: GPL-3.0-or-later
#include "LatePress.h"

// Times a queued call: the constructor's thread sleeps, stamps m_askedAt and queues the action,
// and MsSinceAsked() subtracts that stamp.
LatePress::LatePress(QObject& context, std::chrono::microseconds delay,
                     std::function<void()> action)
    : m_action(std::move(action))
{
    m_clock.start();
    m_thread = std::thread([this, &context, delay] {
        std::this_thread::sleep_for(delay);
        m_askedAt = m_clock.nsecsElapsed();
        QMetaObject::invokeMethod(&context, m_action, Qt::QueuedConnection);
    });
}

LatePress::~LatePress()
{
    if (m_thread.joinable())
        m_thread.join();
}

double LatePress::MsSinceAsked()
{
    // Read before the join, which may wait out the delay; a stamp later than this reading gives
    // -1.0.
    const qint64 now = m_clock.nsecsElapsed();
    m_thread.join();
    const qint64 askedAt = m_askedAt;
    return askedAt < 0 || askedAt > now ? -1.0 : double(now - askedAt) / 1e6;
}
