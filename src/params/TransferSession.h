// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/TransferOutcome.h"
#include "params/TransferResume.h"

#include <functional>

class Prompter;
class TransferSection;
class TransferTracker;

// The one way a range of rows travels to or from the register, for the frames
// and kktctl alike: the write check before anything is sent, continuing where
// the last run over the same rows left off, the run with its stop, then, when
// asked, reading the rows back and comparing them. The frames show the
// outcome; kktctl prints it.
class TransferSession final
{
public:
    using Range = TransferResume::Range;
    // A run (or its verify) of rowsTotal rows begins, rowsBefore of them done by
    // the run it continues: show its progress and let a stop reach it.
    using ShowRun = std::function<void(TransferTracker& tracker, int rowsBefore, int rowsTotal)>;

    // prompter asks whether to continue where the last run over the same rows
    // left off; without one a run always starts at its range's start.
    explicit TransferSession(ShowRun showRun, Prompter* prompter = nullptr);

    TransferOutcome Run(TransferSection& section, const Range& range, bool verify);
    // Reads rows from to to back and compares them with what the section's
    // cells hold.
    TransferOutcome Verify(TransferSection& section, int from, int to);

private:
    const ShowRun m_showRun;
    Prompter* const m_prompter;
    TransferResume m_resume;
};
