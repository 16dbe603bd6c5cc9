// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "ui/params/TFrameSetTarn.h"

#include <memory>

class QLineEdit;
class QTableView;
class StringGridModel;

// A parameter editor frame set up as at start-up and shown, with a register
// link that is never used, and the user's moves on its grids.
class TarnFrameFixture final
{
public:
    TarnFrameFixture();

    TFrameSetTarn& Frame() { return *m_frame; }
    ScriptedPrompter& Prompter() { return m_prompter; }

    QTableView& Grid(const QString& name) const;
    StringGridModel& Cells(const QString& gridName) const;
    template <typename Widget> Widget& Find(const QString& name) const
    {
        auto* widget = m_frame->findChild<Widget*>(name);
        if (!widget)
            qFatal("the frame has no %s", qPrintable(name));
        return *widget;
    }

    // Shows the grid's tab and clicks the cell, as the user does.
    void ClickCell(QTableView& grid, int column, int row) const;
    // The editor open in the grid's current cell, or null.
    QWidget* OpenEditor(QTableView& grid) const;
    // One typed character; Cyrillic and characters beyond Latin-1 included.
    static void Type(QWidget& target, const QString& character);

private:
    RegisterRig m_rig; // never started
    ScriptedPrompter m_prompter;
    std::unique_ptr<TFrameSetTarn> m_frame;
};
