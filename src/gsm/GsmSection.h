// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gsm/GsmTransfer.h"
#include "params/TransferSection.h"

class StringGridModel;

// The GSM/Wi-Fi grid as a session transfers it: its rows are the parameters
// by number, 1 to 7.
class GsmSection final : public TransferSection
{
public:
    GsmSection(KktLink& link, KktConnection connection, GsmTransfer::Progress progress,
               StringGridModel& grid);

    TransferTracker& Tracker() override { return m_transfer.Tracker(); }
    // Every value goes as it stands: the register takes any text, cut to its
    // field.
    std::optional<Refusal> WriteRefusal(int, int) const override { return std::nullopt; }
    std::optional<TransferFailure> Run(KktMode mode, int first, int last) override;
    TransferVerification Verify(int from, int to) override;
    QString FailureMessage(KktMode mode, const TransferFailure& failure) const override;

private:
    GsmTransfer m_transfer;
    StringGridModel& m_grid;
};
