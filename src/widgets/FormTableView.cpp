// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FormTableView.h"

#include <QKeyEvent>

FormTableView::FormTableView(QWidget* parent) : QTableView(parent)
{
    // Tab that moved between cells would keep the focus in a grid of 6000 rows.
    setTabKeyNavigation(false);
}

void FormTableView::CommitOpenEditor()
{
    if (QWidget* editor = indexWidget(currentIndex()))
        commitData(editor);
}

void FormTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate has committed the editor's text when Tab ends the edit.
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem ||
                        hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, tabbed ? QAbstractItemDelegate::NoHint : hint);
    if (tabbed)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void FormTableView::keyPressEvent(QKeyEvent* event)
{
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tabKey && event->modifiers().testFlag(Qt::ControlModifier)) {
        LeaveGrid(event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    QTableView::keyPressEvent(event);
}

void FormTableView::LeaveGrid(bool forward)
{
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    focusNextPrevChild(forward);
}
