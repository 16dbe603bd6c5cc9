// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/params/TarnCellDelegate.h"

#include "params/StringGridModel.h"
#include "params/TarnEditRules.h"
#include "params/TarnGridLayout.h"
#include "ui/params/KeyRuleEdit.h"
#include "widgets/AccessibleName.h"
#include "widgets/CellMarkBackground.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Chooses, fills and reads back the cell editors of one grid. createEditor asks TarnEditRules
// whether a cell takes a drop-down or a line edit held to a key rule, and setEditorData then puts
// the cell's text into it. The way back differs: a line edit is written by setModelData, a
// drop-down by its own activated handler. Both write under a StringGridModel::MarkedEdit. Slot
// turns a list kind into the index of m_shownItems, which is mutable because the const editor
// methods update it.
std::size_t Slot(ValueLists::Kind list)
{
    return static_cast<std::size_t>(list);
}

} // namespace

TarnCellDelegate::TarnCellDelegate(TarnGrid grid, StringGridModel& cells,
                                   QHash<ValueLists::Kind, QString> dropDownNames, QObject* parent)
    : QStyledItemDelegate(parent), m_grid(grid), m_cells(cells),
      m_dropDownNames(std::move(dropDownNames))
{
}

QWidget* TarnCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                        const QModelIndex& index) const
{
    const int column = index.column();
    const int row = index.row();
    // A hidden column cannot be seen, so it takes no typing either and stays empty.
    if (TarnGridLayout::Columns(m_grid)[column].Width == TarnGridLayout::HiddenWidth)
        return nullptr;
    if (const auto list = TarnEditRules::DropDownAt(m_grid, column, row))
        return CreateDropDown(parent, *list, column, row);
    return CreateLineEdit(parent, column, row);
}

QWidget* TarnCellDelegate::CreateDropDown(QWidget* parent, ValueLists::Kind list, int column,
                                          int row) const
{
    auto* dropDown = new QComboBox(parent);
    dropDown->setObjectName(m_dropDownNames.value(list));
    SetAccessibleName(*dropDown, m_cells.Cells(column, 0)); // the column's heading
    dropDown->addItems(ValueLists::Items(list));
    dropDown->setFrame(false);
    // A choice is written at once; closing the list without one changes nothing.
    connect(dropDown, &QComboBox::activated, this, [this, dropDown, list, column, row](int item) {
        m_shownItems[Slot(list)] = item;
        // This lives until the handler returns, so it still covers the view's reaction to
        // choiceMade, which closes the drop-down and moves to the next cell.
        const StringGridModel::MarkedEdit edit(m_cells);
        TarnEditRules::WriteChoice(m_cells, list, item, column, row);
        const int next = TarnEditRules::ColumnAfterChoice(m_cells, list, column);
        Q_EMIT choiceMade(dropDown, m_cells.index(row, next));
    });
    return dropDown;
}

QWidget* TarnCellDelegate::CreateLineEdit(QWidget* parent, int column, int row) const
{
    // The rule is passed as a function, so each call judges the grid as it stands then, not as it
    // stood when the editor opened.
    auto* edit = new KeyRuleEdit(
        [this, column, row] { return TarnEditRules::KeyRuleAt(m_grid, m_cells, column, row); },
        parent);
    edit->setFrame(false);
    edit->setAccessibleName(m_cells.Cells(column, 0)); // the column's heading
    return edit;
}

void TarnCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = m_cells.Cells(index.column(), index.row());
    if (auto* dropDown = qobject_cast<QComboBox*>(editor)) {
        const auto list = TarnEditRules::DropDownAt(m_grid, index.column(), index.row());
        Q_ASSERT(list);
        // A reference, so the assignments below are also what the next cell starts from. If one
        // cell matched item 2 and the next holds an unlisted text, IndexOf is negative, shown
        // stays 2 and the list shows item 2, while the cell keeps its text until a choice is made.
        int& shown = m_shownItems[Slot(*list)];
        if (*list == ValueLists::Kind::Font)
            shown = text == ValueLists::NarrowFont ? 0 : 1; // anything but narrow is wide
        else if (const int item = ValueLists::IndexOf(*list, text); item >= 0)
            shown = item;
        // Setting the index from code does not emit activated, so showing a cell writes nothing to
        // it.
        dropDown->setCurrentIndex(shown);
        return;
    }
    auto* edit = static_cast<KeyRuleEdit*>(editor);
    // Leave an editor that already shows the text alone, so its cursor stays.
    if (edit->text() != text)
        edit->SetTextUnchecked(text);
}

void TarnCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base class fills the option from the model, background brush included, so the mark has
    // to come after it.
    CellMarkBackground::Apply(*option, index);
}

void TarnCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                                    const QModelIndex& index) const
{
    // Drop-downs write their choice when it is made.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const StringGridModel::MarkedEdit marked(m_cells);
        m_cells.SetCells(index.column(), index.row(), edit->text());
    }
}
