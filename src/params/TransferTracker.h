// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <functional>

// What every long register transfer keeps besides its commands: the rows done,
// where it is with the time left, and a stop asked for while it runs. The
// transfer counts its commands here and asks StopRequested only between two
// commands, so a stop never cuts a frame.
class TransferTracker final
{
public:
    struct Position
    {
        int RowsDone;
        int RowsTotal;
        qint64 MsLeft; // estimated from the time the commands so far took
    };
    using PositionReport = std::function<void(const Position&)>;

    void SetPositionReport(PositionReport report) { m_positionReport = std::move(report); }
    // Ends the run after the command under way, and any run the same transfer
    // would start after it; for a handler that runs between commands.
    void RequestStop() { m_stopRequested = true; }
    bool StopRequested() const { return m_stopRequested; }
    // Rows of the current or last run whose every command went through.
    int RowsDone() const { return m_rowsDone; }

    // A run of rowsTotal rows in commandsTotal commands starts now.
    void Begin(int rowsTotal, int commandsTotal);
    // So many more commands went through; rowDone when they completed a row.
    // Reports the position.
    void Advance(int commands, bool rowDone);

private:
    PositionReport m_positionReport;
    QElapsedTimer m_clock;
    bool m_stopRequested = false;
    int m_rowsDone = 0;
    int m_rowsTotal = 0;
    int m_commandsDone = 0;
    int m_commandsTotal = 0;
};
