// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"

#include <optional>

class Prompter;

// Where the last run of a frame's button left off when it stopped or failed, so
// that the next press of the same button over the same rows can continue from
// the first row not done instead of starting again.
class TransferResume final
{
public:
    struct Range
    {
        int Tab; // which grid of the frame
        KktMode Mode;
        int From;
        int To;
        bool operator==(const Range&) const = default;
    };

    // A run over the range ended with next the first row not done.
    void Remember(const Range& range, int next);
    void Forget() { m_left.reset(); }
    // The row a run over the range starts at: its start, or where the last run
    // over the same range left off when the user agrees ("Продолжить с n?").
    // Asked once: whatever the answer, the place is forgotten.
    int FirstRow(const Range& range, Prompter& prompter);

private:
    struct LeftOff
    {
        Range Run; // the range of the run that left off
        int Next;
    };
    std::optional<LeftOff> m_left;
};
