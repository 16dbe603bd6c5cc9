// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TransferTracker.h"

// Counts the rows and commands of a run and estimates the time left from their average pace. Begin
// resets the counts and the clock but leaves a requested stop standing.
void TransferTracker::Begin(int rowsTotal, int commandsTotal)
{
    m_rowsDone = 0;
    m_rowsTotal = rowsTotal;
    m_commandsDone = 0;
    m_commandsTotal = commandsTotal;
    m_clock.start();
}

void TransferTracker::Advance(int commands, bool rowDone)
{
    m_commandsDone += commands;
    if (rowDone)
        ++m_rowsDone;
    // The test keeps the division from zero; 4 of 10 commands in 2000 ms leave 2000 * 6 / 4 = 3000
    // ms.
    if (m_positionReport && m_commandsDone > 0)
        m_positionReport({m_rowsDone, m_rowsTotal,
                          m_clock.elapsed() * (m_commandsTotal - m_commandsDone) / m_commandsDone});
}
