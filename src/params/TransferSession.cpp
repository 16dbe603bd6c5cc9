// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TransferSession.h"

#include "params/TransferSection.h"

// Takes one range of rows through the write check, the transfer and an optional read-back, and
// gathers the result in a TransferOutcome. Run gets its first row from m_resume and updates that
// place once the section has run, while Verify leaves it alone. Both hand the section's tracker to
// m_showRun before the section starts.
TransferSession::TransferSession(ShowRun showRun, Prompter* prompter)
    : m_showRun(std::move(showRun)), m_prompter(prompter)
{
}

TransferOutcome TransferSession::Run(TransferSection& section, const Range& range, bool verify)
{
    TransferOutcome outcome;
    outcome.Mode = range.Mode;
    // Both ends count: rows 3 to 7 make 5.
    outcome.RowsTotal = range.To - range.From + 1;
    if (range.Mode == KktMode::Write) {
        outcome.Refusal = section.WriteRefusal(range.From, range.To);
        if (outcome.Refusal)
            return outcome;
    }
    // Comes after the refusal check, so a refused write asks nothing and keeps the remembered
    // place.
    const int first = m_prompter ? m_resume.FirstRow(range, *m_prompter) : range.From;
    m_showRun(section.Tracker(), first - range.From, outcome.RowsTotal);
    outcome.Failure = section.Run(range.Mode, first, range.To);
    m_resume.Forget();
    if (outcome.Failure) {
        // Rows go in order: the first not done follows those done.
        const int next = first + section.Tracker().RowsDone();
        // For range 1 to 10 continued at 4 with 2 rows done, next is 6 and RowsDone is 5.
        m_resume.Remember(range, next);
        outcome.RowsDone = next - range.From;
        outcome.FailureMessage = section.FailureMessage(range.Mode, *outcome.Failure);
        return outcome;
    }
    outcome.RowsDone = outcome.RowsTotal;
    // The read-back's outcome replaces the write's, so its Mode is Read, and it covers the whole
    // range, including rows an earlier run wrote.
    if (range.Mode == KktMode::Write && verify)
        return Verify(section, range.From, range.To);
    return outcome;
}

TransferOutcome TransferSession::Verify(TransferSection& section, int from, int to)
{
    TransferOutcome outcome;
    outcome.Mode = KktMode::Read;
    outcome.RowsTotal = to - from + 1;
    m_showRun(section.Tracker(), 0, outcome.RowsTotal);
    TransferVerification verification = section.Verify(from, to);
    outcome.RowsDone = section.Tracker().RowsDone();
    if (verification.ReadFailure) {
        outcome.Failure = verification.ReadFailure;
        outcome.FailureMessage = section.FailureMessage(KktMode::Read, *outcome.Failure);
        return outcome;
    }
    outcome.Differences = std::move(verification.Differences);
    return outcome;
}
