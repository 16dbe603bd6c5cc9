// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TransferResume.h"

#include "common/Prompter.h"
#include "params/TransferMessages.h"

// Remembers where a run over a range left off, so that a later run over the same range can offer
// to continue there.
void TransferResume::Remember(const Range& range, int next)
{
    m_left = LeftOff{range, next};
}

int TransferResume::FirstRow(const Range& range, Prompter& prompter)
{
    if (!m_left || m_left->Run != range || m_left->Next <= range.From)
        return range.From;
    const int next = m_left->Next;
    // Forgotten before the question is put, so either answer uses up the offer; a run over another
    // range leaves it standing.
    m_left.reset();
    return prompter.confirm(TransferMessages::ContinueQuestion(next)) ? next : range.From;
}
