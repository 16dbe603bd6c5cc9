// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/ScannerGoodsTab.h"

class TFrameSetTarn;

// The goods tab of the parameter-set frame as the scanner sees it: the goods grid,
// its remembered cell, the register buttons and the indicator Shape1 with its
// label Label14.
class SetTarnGoodsTab final : public ScannerGoodsTab
{
public:
    explicit SetTarnGoodsTab(TFrameSetTarn& frame);

    StringGridModel& GoodsModel() override;
    RememberedCell RememberedGoodsCell() const override;
    void EnableKktButtons(bool enabled) override;
    void ShowScannerIndicator(const ScannerIndicator& indicator,
                              const QString& portProblem) override;

private:
    TFrameSetTarn& m_frame;
};
