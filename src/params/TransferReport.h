// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/TransferFailure.h"
#include "params/TransferOutcome.h"
#include "params/TransferVerification.h"

#include <QString>
#include <functional>
#include <vector>

class Prompter;
class StringGridModel;
struct KktPortError;

// How a frame tells the user the end of a register transfer: the same boxes
// and texts in every frame.
namespace TransferReport {

// A run that ended before its last row: stopped, as information with the rows
// done; failed, as an error with failureMessage and, on a second line, what the
// code means and what to try.
void Failure(Prompter& prompter, const TransferFailure& failure, KktMode mode, int rowsDone,
             int rowsTotal, const QString& failureMessage, const KktPortError& portError);

// A verify that read every row back: rows written and checked, or the
// differences marked in cells and listed under tabName.
void Verification(Prompter& prompter,
                  const std::vector<TransferVerification::Difference>& differences, int rows,
                  StringGridModel& cells, const QString& tabName,
                  const std::function<QString(int column)>& columnHeading);

// The end of a session's run: its failure, or its verification. A refusal is
// the caller's to show, beside the cell at fault.
void Show(Prompter& prompter, const TransferOutcome& outcome, const KktPortError& portError,
          StringGridModel& cells, const QString& tabName,
          const std::function<QString(int column)>& columnHeading);

} // namespace TransferReport
