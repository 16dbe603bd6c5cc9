// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/FormTableView.h"

// The GSM/Wi-Fi grid: the model's row 0 and column 0 are its fixed heading and
// labels, drawn like headings; the editor opens on the current value cell.
class GsmGridView final : public FormTableView
{
    Q_OBJECT

public:
    explicit GsmGridView(QWidget* parent = nullptr);
};
