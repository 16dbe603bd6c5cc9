// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/BusyCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// Pushes a wait cursor onto Qt's override stack and pops it on destruction, so nested instances
// unwind in order.
BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}
