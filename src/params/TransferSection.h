// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/TransferFailure.h"
#include "params/TransferTracker.h"
#include "params/TransferVerification.h"

#include <QString>
#include <optional>

// One grid's register transfer as a session drives it: its rows are numbered
// from 1 in the order they go, and each takes one command or more.
class TransferSection
{
public:
    // A cell the register could not take as it stands; nothing was sent.
    struct Refusal
    {
        int Column;
        int GridRow;
        QString Message; // the failure message of a write there, with the reason
    };

    virtual ~TransferSection() = default;

    // Its stop, rows done and position.
    virtual TransferTracker& Tracker() = 0;
    // The first cell of rows from to to that a write must not send.
    virtual std::optional<Refusal> WriteRefusal(int from, int to) const = 0;
    // Rows first to last; nothing when every command went through.
    virtual std::optional<TransferFailure> Run(KktMode mode, int first, int last) = 0;
    // Reads rows from to to back and compares them with what was written, as the
    // register stores it.
    virtual TransferVerification Verify(int from, int to) = 0;
    // "Внимание!\r\nОшибка (7) при записи базы. Товар номер 4 !" and its kin.
    virtual QString FailureMessage(KktMode mode, const TransferFailure& failure) const = 0;
};
