// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <chrono>

class QSocketNotifier;

// A one-shot timer with nanosecond resolution (a timerfd watched by the event
// loop): simulated line times are a few milliseconds with fractions that
// millisecond timers would round up on every frame.
class PreciseTimer final : public QObject
{
    Q_OBJECT

public:
    explicit PreciseTimer(QObject* parent = nullptr);
    ~PreciseTimer() override;

    // Restarts the timer; a delay of zero or less fires at the next pass of the event loop.
    void start(std::chrono::nanoseconds delay);

Q_SIGNALS:
    void timeout();

private:
    void expire();

    int m_descriptor = -1;
    QSocketNotifier* m_notifier = nullptr;
};
