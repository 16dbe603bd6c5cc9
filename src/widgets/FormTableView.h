// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

// A grid that the keyboard crosses like any other control of its window: the
// arrows move between cells, and Tab and Shift+Tab go on to the next or the
// previous control, from an open cell editor too, whose text the model gets
// first. Ctrl+Tab and Ctrl+Shift+Tab do the same, as in Qt's text boxes.
class FormTableView : public QTableView
{
    Q_OBJECT

public:
    explicit FormTableView(QWidget* parent = nullptr);

    // Hands the text of an open editor to the model, so that what is read from
    // the grid is what the user sees.
    void CommitOpenEditor();

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LeaveGrid(bool forward);
};
