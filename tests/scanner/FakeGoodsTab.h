#pragma once

#include "ScannerGoodsTab.h"
#include "ScannerIndicator.h"
#include "StringGridModel.h"

#include <QList>

// The goods tab without its widgets: a real goods grid model (6 columns, heading
// row and 6000 items), a remembered cell the test sets, and a record of what the
// scanner did to the register buttons and the indicator.
class FakeGoodsTab final : public ScannerGoodsTab
{
public:
    StringGridModel& GoodsModel() override { return m_goods; }
    QPoint RememberedGoodsCell() const override { return rememberedCell; }
    void EnableKktButtons(bool enabled) override { kktButtonCalls.append(enabled); }
    void ShowScannerIndicator(const ScannerIndicator& shown) override { indicator = shown; }

    // The buttons as the last call left them; enabled when the frame is made.
    bool KktButtonsEnabled() const { return kktButtonCalls.isEmpty() || kktButtonCalls.last(); }
    QString Barcode(int row) const { return m_goods.Cells(3, row); }

    QPoint rememberedCell{1, 1};
    QList<bool> kktButtonCalls;
    ScannerIndicator indicator; // as the frame is designed: shown, white

private:
    StringGridModel m_goods{6, 6001};
};
