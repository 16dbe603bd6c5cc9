#pragma once

#include "link/KktLink.h"
#include "params/TarnGrid.h"
#include "params/TarnTransferPlan.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class StringGridModel;

// Writes a range of rows of one grid to the register, or reads them back into
// the grid, one command per field as the tab's plan lists them. It stops at the
// first command that fails, or when asked to stop, always between two commands;
// what went before stays done. After each command it reports the progress and
// lets the application process pending events, never inside a command, so the
// window repaints and a stop can be asked for.
class TarnTransfer final
{
public:
    struct Failure
    {
        quint8 Code;
        int GridRow;          // the first row not done: a run from here continues
        bool Stopped = false; // asked to stop; Code means nothing then
    };
    using Progress = std::function<void(int percent)>;

    // Where a run is, after each command.
    struct Position
    {
        int RowsDone;
        int RowsTotal;
        qint64 MsLeft; // estimated from the time the commands so far took
    };
    using PositionReport = std::function<void(const Position&)>;

    // A cell that read back otherwise than it was written.
    struct Difference
    {
        int GridRow;
        int Column;
        QString Written; // as a read of what was written would show it
        QString Read;
    };
    struct Verification
    {
        std::optional<Failure> ReadFailure;
        std::vector<Difference> Differences;
    };

    TarnTransfer(KktLink& link, KktConnection connection, Progress progress);

    void SetPositionReport(PositionReport report) { m_positionReport = std::move(report); }
    // Ends the run after the command under way; for a handler that runs between commands.
    void RequestStop() { m_stopRequested = true; }
    // Rows of the last run whose every command went through.
    int RowsDone() const { return m_rowsDone; }

    // Rows from to to (1 <= from <= to <= the tab's maximum). Nothing when every
    // command went through.
    std::optional<Failure> Run(TarnGrid grid, StringGridModel& cells, KktMode mode, int from,
                               int to);

    // Reads the rows back into a scratch grid and compares every cell that the
    // rows' commands carry with what a read of the written cells gives.
    Verification Verify(TarnGrid grid, const StringGridModel& written, int from, int to);

    // "Прервано: записано n из m" and "Прервано: прочитано n из m".
    static QString StoppedMessage(KktMode mode, int rowsDone, int rowsTotal);
    // "Записано и проверено: n".
    static QString VerifiedMessage(int rows);
    // The differences, one a line (tab, row, column, written, read), at most 20.
    static QString DifferencesMessage(TarnGrid grid, const QString& tabName,
                                      const std::vector<Difference>& differences);
    static constexpr int ListedDifferences = 20;

private:
    quint8 WriteText(const TarnTransferPlan::TabPlan& tab, const TarnTransferPlan::Command& command,
                     const StringGridModel& cells, int gridRow);
    quint8 ReadText(const TarnTransferPlan::TabPlan& tab, const TarnTransferPlan::Command& command,
                    StringGridModel& cells, int gridRow);
    quint8 WriteGoodsItem(const StringGridModel& cells, int gridRow);
    quint8 ReadGoodsItem(StringGridModel& cells, int gridRow);

    KktLink& m_link;
    const KktConnection m_connection;
    const Progress m_progress;
    PositionReport m_positionReport;
    bool m_stopRequested = false;
    int m_rowsDone = 0;
    // A read request carries the attribute byte of the answer before it.
    quint8 m_attribute = 0;
};
