// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreciseTimer.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

PreciseTimer::PreciseTimer(QObject* parent) : QObject(parent)
{
    m_descriptor = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_descriptor < 0)
        qFatal("kktsim: cannot create a timer");
    // The line is simulated to the microsecond; the thread's default timer slack
    // of 50 us would lengthen every answer by that much.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PreciseTimer::expire);
}

PreciseTimer::~PreciseTimer()
{
    delete m_notifier;
    ::close(m_descriptor);
}

void PreciseTimer::start(std::chrono::nanoseconds delay)
{
    using namespace std::chrono;
    // An all-zero time disarms a timerfd, so the shortest delay is one nanosecond.
    const nanoseconds due = std::max(delay, nanoseconds{1});
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(duration_cast<seconds>(due).count());
    expiry.it_value.tv_nsec = static_cast<long>((due % seconds{1}).count());
    ::timerfd_settime(m_descriptor, 0, &expiry, nullptr);
}

void PreciseTimer::expire()
{
    std::uint64_t expirations = 0;
    if (::read(m_descriptor, &expirations, sizeof expirations) == sizeof expirations)
        Q_EMIT timeout();
}
