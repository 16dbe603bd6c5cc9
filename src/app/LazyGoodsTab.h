// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/ScannerGoodsTab.h"
#include "scanner/ScannerIndicator.h"
#include "ui/scanner/SetTarnGoodsTab.h"

#include <QString>
#include <functional>
#include <optional>

class TFrameSetTarn;

// The goods tab for the scanner while the parameter-set frame may not exist yet:
// the frame is made when the scanner needs its grid or buttons. An indicator shown
// before that waits for the frame, so start-up does not make a frame to hide a light.
class LazyGoodsTab final : public ScannerGoodsTab
{
public:
    // makeFrame makes the frame when it does not exist and tells FrameMade.
    explicit LazyGoodsTab(std::function<TFrameSetTarn&()> makeFrame);

    // The frame now exists: it shows the indicator shown so far.
    void FrameMade(TFrameSetTarn& frame);

    StringGridModel& GoodsModel() override;
    RememberedCell RememberedGoodsCell() const override;
    void EnableKktButtons(bool enabled) override;
    void ShowScannerIndicator(const ScannerIndicator& indicator,
                              const QString& portProblem) override;

private:
    struct Light
    {
        ScannerIndicator Indicator;
        QString PortProblem;
    };

    SetTarnGoodsTab& Tab() const;

    std::function<TFrameSetTarn&()> m_makeFrame;
    // Made through m_makeFrame, also when a const member asks for it.
    mutable std::optional<SetTarnGoodsTab> m_tab;
    std::optional<Light> m_waitingLight;
};
