// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrameReader.h"
#include "RegisterCommands.h"
#include "SimOptions.h"

#include <QObject>
#include <QQueue>
#include <chrono>

class PreciseTimer;
class PseudoTerminal;
class QSocketNotifier;
class RegisterState;

// The register on the line: reads requests from the pseudo-terminal as they
// come, answers them one after another as the register would, and plays the
// faults and timings the options ask for.
class KktSimulator final : public QObject
{
    Q_OBJECT

public:
    KktSimulator(PseudoTerminal& terminal, RegisterState& state, SimOptions options,
                 QObject* parent = nullptr);

private:
    struct Request
    {
        FrameReader::Frame frame;
        qint64 number; // counted from 1 in the order of arrival
    };
    // One write of the answer, after a wait.
    struct Step
    {
        std::chrono::nanoseconds wait;
        QByteArray bytes;
    };

    void readRequests();
    void answerNext();
    QByteArray answerFor(const Request& request);
    void planAnswer(const Request& request, const QByteArray& answer);
    // Writes the steps that are due; false while a step waits for the timer.
    bool sendDueSteps();
    void continueAnswer();
    std::chrono::nanoseconds lineTime(qsizetype bytes) const;
    void trace(const char* prefix, QByteArrayView bytes) const;
    void note(const QString& text) const;

    PseudoTerminal& m_terminal;
    RegisterCommands m_commands;
    const SimOptions m_options;
    FrameReader m_reader;
    QSocketNotifier* m_notifier = nullptr;
    PreciseTimer* m_timer = nullptr;
    QQueue<Request> m_requests; // received, not yet answered
    QQueue<Step> m_steps;       // of the answer going out
    qint64 m_requestCount = 0;
    int m_busyLeft = 0; // busy answers still due before the next real one
    bool m_answering = false;
};
