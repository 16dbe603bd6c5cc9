// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>
#include <QStatusTipEvent>
#include <QStringList>

// Records the status texts that reach a window from the widgets inside it, as
// a main window's status bar would show them. For GUI tests only.
class StatusTips final : public QObject
{
public:
    explicit StatusTips(QObject& window) { window.installEventFilter(this); }

    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StatusTip)
            texts.append(static_cast<QStatusTipEvent*>(event)->tip());
        return false;
    }
};
