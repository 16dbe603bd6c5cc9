// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TransferReport.h"

#include "common/Prompter.h"
#include "link/KktResultWords.h"
#include "params/StringGridModel.h"
#include "params/TransferMessages.h"

using namespace Qt::Literals::StringLiterals;

namespace TransferReport {

// Turns the end of a transfer into one message box. Show takes the outcome apart and passes it to
// Failure or Verification, which get their texts from TransferMessages; a stop or a verify without
// differences is information, anything else they show is an error. Verification also changes the
// grid, marking the cells that differ.
void Failure(Prompter& prompter, const TransferFailure& failure, KktMode mode, int rowsDone,
             int rowsTotal, const QString& failureMessage, const KktPortError& portError)
{
    if (failure.Stopped)
        prompter.information(TransferMessages::Stopped(mode, rowsDone, rowsTotal));
    else
        prompter.error(failureMessage + u"\r\n"_s +
                       KktResultWords::Advice(failure.Code, portError));
}

void Verification(Prompter& prompter,
                  const std::vector<TransferVerification::Difference>& differences, int rows,
                  StringGridModel& cells, const QString& tabName,
                  const std::function<QString(int column)>& columnHeading)
{
    if (differences.empty()) {
        prompter.information(TransferMessages::Verified(rows));
        return;
    }
    // Every difference is marked, including those beyond the number the message lists.
    for (const TransferVerification::Difference& difference : differences)
        cells.SetMark(difference.Column, difference.GridRow, StringGridModel::CellMark::Differs);
    prompter.error(TransferMessages::Differences(tabName, differences, columnHeading));
}

void Show(Prompter& prompter, const TransferOutcome& outcome, const KktPortError& portError,
          StringGridModel& cells, const QString& tabName,
          const std::function<QString(int column)>& columnHeading)
{
    // The failure goes first, as a run that broke off has no complete verification to show. With
    // neither set, as after a refusal, no box appears.
    if (outcome.Failure)
        Failure(prompter, *outcome.Failure, outcome.Mode, outcome.RowsDone, outcome.RowsTotal,
                outcome.FailureMessage, portError);
    else if (outcome.Differences)
        Verification(prompter, *outcome.Differences, outcome.RowsTotal, cells, tabName,
                     columnHeading);
}

} // namespace TransferReport
