// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/RememberedCell.h"

class QString;
class StringGridModel;
struct ScannerIndicator;

// The goods tab as the scanner sees it: the goods grid with the cell selected
// last, the three register buttons and the scanner indicator.
class ScannerGoodsTab
{
public:
    virtual ~ScannerGoodsTab() = default;

    virtual StringGridModel& GoodsModel() = 0;
    // The goods grid's cell selected last.
    virtual RememberedCell RememberedGoodsCell() const = 0;
    // "Очистить базу в ККТ", "Записать в ККТ" and "Прочитать из ККТ" together.
    virtual void EnableKktButtons(bool enabled) = 0;
    // portProblem: why the scanner's port did not open when lack of rights was
    // the reason, in words; empty otherwise.
    virtual void ShowScannerIndicator(const ScannerIndicator& indicator,
                                      const QString& portProblem) = 0;
};
