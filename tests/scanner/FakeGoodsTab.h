// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/ScannerGoodsTab.h"
#include "scanner/ScannerIndicator.h"
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"

#include <QList>

// The goods tab without its widgets: the goods grid's model as the frame fills it
// (headings, 6000 items with their defaults), a remembered cell the test sets, and
// a record of what the scanner did to the register buttons and the indicator.
class FakeGoodsTab final : public ScannerGoodsTab
{
public:
    FakeGoodsTab() { TarnGridLayout::Fill(TarnGrid::Goods, m_goods); }

    StringGridModel& GoodsModel() override { return m_goods; }
    RememberedCell RememberedGoodsCell() const override { return rememberedCell; }
    void EnableKktButtons(bool enabled) override { kktButtonCalls.append(enabled); }
    void ShowScannerIndicator(const ScannerIndicator& shown, const QString& problem) override
    {
        indicator = shown;
        portProblem = problem;
    }

    // The buttons as the last call left them; enabled when the frame is made.
    bool KktButtonsEnabled() const { return kktButtonCalls.isEmpty() || kktButtonCalls.last(); }
    QString Barcode(int row) const { return m_goods.Cells(3, row); }

    RememberedCell rememberedCell; // column 1, row 1 until a cell is selected
    QList<bool> kktButtonCalls;
    ScannerIndicator indicator; // as the frame is designed: shown, white
    QString portProblem;        // shown with the indicator

private:
    StringGridModel m_goods{int(TarnGridLayout::Columns(TarnGrid::Goods).size()),
                            TarnGridLayout::RowCount(TarnGrid::Goods)};
};
