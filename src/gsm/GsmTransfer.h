// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/TransferFailure.h"
#include "params/TransferTracker.h"
#include "params/TransferVerification.h"

#include <functional>
#include <optional>

class StringGridModel;
struct GsmParameter;

// Writes the values of the GSM/Wi-Fi grid to the register, or reads them back
// into it, parameter by parameter as the plan lists them. It stops at the first
// command that fails, or when asked to stop, always between two parameters, so
// that a value of several pieces is never left half written by a stop; the
// parameters before it stay done. After each parameter it reports the progress
// and lets the application process pending events, never inside a command, so
// the window repaints and a stop can be asked for.
class GsmTransfer final
{
public:
    // GridRow: the row of the parameter whose command failed, or of the first
    // parameter not done when stopped.
    using Failure = TransferFailure;
    using Progress = std::function<void(int percent)>;

    GsmTransfer(KktLink& link, KktConnection connection, Progress progress);

    // Its stop, parameters done and position; a row is a parameter.
    TransferTracker& Tracker() { return m_tracker; }

    // The parameters from number first to number last (1 to 7 for all; without
    // last, all from first on). Nothing when every command went through.
    std::optional<Failure> Run(StringGridModel& grid, KktMode mode, int first = 1,
                               std::optional<int> last = std::nullopt);

    // Reads the parameters from number first to number last back into a scratch
    // grid and compares each with what the register keeps of the written value.
    TransferVerification Verify(const StringGridModel& written, int first = 1,
                                std::optional<int> last = std::nullopt);

    // The parameters whose values the register would store otherwise for read
    // than for written; each as the register keeps the written value, beside
    // the value read.
    static std::vector<TransferVerification::Difference> Differences(const StringGridModel& written,
                                                                     const StringGridModel& read);

private:
    // One parameter, piece by piece: value goes out when writing, and holds
    // what came back when reading.
    quint8 Exchange(const GsmParameter& parameter, KktMode mode, QString& value);

    KktLink& m_link;
    const KktConnection m_connection;
    // The port stays this transfer's from its first command to its end, a
    // verify after a write included.
    KktLink::PortHold m_portHold;
    const Progress m_progress;
    TransferTracker m_tracker;
};
