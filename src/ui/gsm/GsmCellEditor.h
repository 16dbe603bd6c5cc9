// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// The editor of a value cell of the GSM/Wi-Fi grid: typed and composed
// characters pass the input rule of the cell's row one at a time. A paste into
// a text row is taken as if its characters were typed; a number row takes a
// paste whole or not at all, and the window's status bar says why not.
class GsmCellEditor final : public QLineEdit
{
    Q_OBJECT

public:
    GsmCellEditor(int gridRow, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool TypedTextAccepted(const QString& typed) const;
    // Inserts what the cell takes of a paste; the reason when it takes nothing.
    QString Paste(const QString& pasted);

    int m_gridRow;
};
