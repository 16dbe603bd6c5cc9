// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LongOperationScope.h"

#include "app/TFormWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <thread>

LongOperationScope::LongOperationScope(QWidget* owner, std::chrono::milliseconds pause)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    m_wait = new TFormWait(owner);
    m_wait->show();
    QCoreApplication::processEvents();
    // The window stays up a moment even for a quick operation, so the user sees
    // what happened.
    std::this_thread::sleep_for(pause);
}

LongOperationScope::~LongOperationScope()
{
    if (m_wait)
        m_wait->close();
    QGuiApplication::restoreOverrideCursor();
}
