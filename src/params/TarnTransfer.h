#pragma once

#include "link/KktLink.h"
#include "params/TarnGrid.h"
#include "params/TarnTransferPlan.h"

#include <functional>
#include <optional>

class StringGridModel;

// Writes a range of rows of one grid to the register, or reads them back into
// the grid, one command per field as the tab's plan lists them. It stops at the
// first command that fails; what went before stays done. After each command it
// reports the progress and lets the application process pending events, never
// inside a command, so the window repaints.
class TarnTransfer final
{
public:
    struct Failure
    {
        quint8 Code;
        int GridRow;
    };
    using Progress = std::function<void(int percent)>;

    TarnTransfer(KktLink& link, KktConnection connection, Progress progress);

    // Rows from to to (1 <= from <= to <= the tab's maximum). Nothing when every
    // command went through.
    std::optional<Failure> Run(TarnGrid grid, StringGridModel& cells, KktMode mode, int from,
                               int to);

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
    // A read request carries the attribute byte of the answer before it.
    quint8 m_attribute = 0;
};
