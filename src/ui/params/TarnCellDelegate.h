// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/TarnGrid.h"
#include "params/ValueLists.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <array>

class StringGridModel;

// The cell editors of one grid: a drop-down list over the cells that choose from
// a value list, a line edit held to the cell's key rule everywhere else.
class TarnCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // dropDownNames: the object name each of the grid's drop-downs carries.
    TarnCellDelegate(TarnGrid grid, StringGridModel& cells,
                     QHash<ValueLists::Kind, QString> dropDownNames, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    // Marked cells get a background of their own.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

Q_SIGNALS:
    // A drop-down choice has been written: the view closes the drop-down and
    // selects next. Const, as the editors are made in const createEditor.
    void choiceMade(QWidget* dropDown, const QModelIndex& next) const;

private:
    QWidget* CreateDropDown(QWidget* parent, ValueLists::Kind list, int column, int row) const;
    QWidget* CreateLineEdit(QWidget* parent, int column, int row) const;

    TarnGrid m_grid;
    StringGridModel& m_cells;
    QHash<ValueLists::Kind, QString> m_dropDownNames;
    // Each drop-down keeps the item it showed last, for a cell whose text is none
    // of its items.
    mutable std::array<int, 4> m_shownItems{};
};
