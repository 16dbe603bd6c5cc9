// SPDX-License-Identifier: GPL-3.0-or-later
#include "TarnFrameFixture.h"

#include "params/StringGridModel.h"

#include <QTabWidget>
#include <QTableView>
#include <QTest>

// Shows a parameter editor frame and plays the user's mouse and keyboard on it. The constructor
// returns only once the window is active; tests then find a grid by name, click a cell and type
// into its editor.
TarnFrameFixture::TarnFrameFixture()
    : m_frame(std::make_unique<TFrameSetTarn>(m_prompter, m_rig.link(), m_rig.settings()))
{
    m_frame->InitGrids();
    m_frame->show();
    m_frame->activateWindow();
    if (!QTest::qWaitForWindowActive(m_frame.get()))
        qFatal("the parameter editor frame did not become active");
}

QTableView& TarnFrameFixture::Grid(const QString& name) const
{
    return Find<QTableView>(name);
}

StringGridModel& TarnFrameFixture::Cells(const QString& gridName) const
{
    return *qobject_cast<StringGridModel*>(Grid(gridName).model());
}

void TarnFrameFixture::ClickCell(QTableView& grid, int column, int row) const
{
    // The tab is raised and the cell scrolled into view first, because visualRect() tells where
    // the cell lies in the viewport at that moment.
    Find<QTabWidget>(QStringLiteral("PageControl1")).setCurrentWidget(grid.parentWidget());
    const QModelIndex cell = grid.model()->index(row, column);
    grid.scrollTo(cell);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
}

QWidget* TarnFrameFixture::OpenEditor(QTableView& grid) const
{
    return grid.indexWidget(grid.currentIndex());
}

void TarnFrameFixture::Type(QWidget& target, const QString& character)
{
    if (character == u"\b") {
        QTest::keyClick(&target, Qt::Key_Backspace);
        return;
    }
    // The character travels as the event's text, so it needs no key code of its own.
    QTest::sendKeyEvent(QTest::Press, &target, Qt::Key_unknown, character, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, &target, Qt::Key_unknown, character, Qt::NoModifier);
}
