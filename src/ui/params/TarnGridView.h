// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/RememberedCell.h"
#include "params/TarnGrid.h"
#include "params/ValueLists.h"
#include "widgets/FormTableView.h"

#include <QHash>

class StringGridModel;

// One grid of the parameter editor. The model's row 0 and column 0 are shown as
// its fixed headings, so they stay in view while the grid scrolls. The grid is
// always editing: selecting a cell opens its editor or drop-down, and typing on
// the grid goes into the current cell.
class TarnGridView final : public FormTableView
{
    Q_OBJECT

public:
    TarnGridView(TarnGrid grid, StringGridModel& cells,
                 QHash<ValueLists::Kind, QString> dropDownNames, QWidget* parent = nullptr);

    // Column widths as the grid's layout gives them; the label column's width goes
    // to the row headers.
    void ApplyLayout();
    // Selects a cell as the user does: it becomes the remembered cell and, while
    // the grid is shown, gets its editor.
    void SelectCell(int column, int row);
    RememberedCell Remembered() const { return m_remembered; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReopenEditor(const QModelIndex& index);
    void PaintCorner(QWidget& corner);

    TarnGrid m_grid;
    StringGridModel& m_cells;
    RememberedCell m_remembered;
    QWidget* m_corner = nullptr;
};
