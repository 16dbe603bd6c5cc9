// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Why a register transfer ended before its last row: a command that failed, or
// a stop asked for between two commands. What went before stays done.
struct TransferFailure
{
    quint8 Code;
    int GridRow;          // the first row not done: a run from here continues
    bool Stopped = false; // asked to stop; Code means nothing then
};
