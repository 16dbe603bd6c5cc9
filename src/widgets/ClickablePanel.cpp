// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ClickablePanel.h"

#include <QMouseEvent>

// Emits clicked when the left button is released inside the panel, so dragging out before release
// cancels it.
void ClickablePanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
