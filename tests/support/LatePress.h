// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A press that arrives while the user-interface thread waits for a command's
// answer, as a user's does: after the delay another thread queues the action to
// the context's thread, which runs it when it next processes events, between
// two commands. The reaction is measured from the moment of the ask.
//
//     LatePress press(*frame, 250ms, [&] { stopButton->click(); });
//     writeButton->click();                  // returns once the stop took
//     const double reactionMs = press.MsSinceAsked();
class LatePress final
{
public:
    LatePress(QObject& context, std::chrono::microseconds delay, std::function<void()> action);
    // Waits for the other thread.
    ~LatePress();
    LatePress(const LatePress&) = delete;
    LatePress& operator=(const LatePress&) = delete;

    // Milliseconds from the ask until this call; negative when the delay had
    // not passed by then (the ask still comes, later).
    double MsSinceAsked();

private:
    QElapsedTimer m_clock;
    std::atomic<qint64> m_askedAt{-1};
    std::function<void()> m_action;
    std::thread m_thread;
};
