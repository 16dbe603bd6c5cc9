// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/TarnGrid.h"
#include "params/TarnTransferPlan.h"
#include "params/TransferFailure.h"
#include "params/TransferTracker.h"
#include "params/TransferVerification.h"

#include <QString>
#include <functional>
#include <optional>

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
    using Progress = std::function<void(int percent)>;

    TarnTransfer(KktLink& link, KktConnection connection, Progress progress);

    // Its stop, rows done and position, for the run under way and the last one.
    TransferTracker& Tracker() { return m_tracker; }
    const TransferTracker& Tracker() const { return m_tracker; }

    // Rows from to to (1 <= from <= to <= the tab's maximum). Nothing when every
    // command went through.
    std::optional<TransferFailure> Run(TarnGrid grid, StringGridModel& cells, KktMode mode,
                                       int from, int to);

    // Reads the rows back into a scratch grid and compares every field that the
    // rows' commands carry as the register stores it, read against written.
    TransferVerification Verify(TarnGrid grid, const StringGridModel& written, int from, int to);

private:
    quint8 WriteText(const TarnTransferPlan::TabPlan& tab, const TarnTransferPlan::Command& command,
                     const StringGridModel& cells, int gridRow);
    quint8 ReadText(const TarnTransferPlan::TabPlan& tab, const TarnTransferPlan::Command& command,
                    StringGridModel& cells, int gridRow);
    quint8 WriteGoodsItem(const StringGridModel& cells, int gridRow);
    quint8 ReadGoodsItem(StringGridModel& cells, int gridRow);

    KktLink& m_link;
    const KktConnection m_connection;
    // The port stays this transfer's from its first command to its end, a
    // verify after a write included.
    KktLink::PortHold m_portHold;
    const Progress m_progress;
    TransferTracker m_tracker;
    // A read request carries the attribute byte of the answer before it.
    quint8 m_attribute = 0;
};
