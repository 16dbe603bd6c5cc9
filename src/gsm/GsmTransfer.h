#pragma once

#include "link/KktLink.h"

#include <functional>
#include <optional>

class StringGridModel;
struct GsmParameter;

// Writes the values of the GSM/Wi-Fi grid to the register, or reads them back
// into it, parameter by parameter as the plan lists them. It stops at the first
// command that fails; the parameters before it stay done. After each parameter
// it reports the progress and lets the application process pending events,
// never inside a command, so the window repaints.
class GsmTransfer final
{
public:
    struct Failure
    {
        quint8 Code;
        int GridRow; // of the parameter whose command failed
    };
    using Progress = std::function<void(int percent)>;

    GsmTransfer(KktLink& link, KktConnection connection, Progress progress);

    // Nothing when every command went through.
    std::optional<Failure> Run(StringGridModel& grid, KktMode mode);

private:
    // One parameter, piece by piece: value goes out when writing, and holds
    // what came back when reading.
    quint8 Exchange(const GsmParameter& parameter, KktMode mode, QString& value);

    KktLink& m_link;
    const KktConnection m_connection;
    const Progress m_progress;
};
