// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/CircleShape.h"

#include <QPainter>

// Draws an outlined ellipse across the whole widget in the stored colour, which a setter replaces
// before scheduling a repaint.
CircleShape::CircleShape(QWidget* parent) : QWidget(parent) {}

void CircleShape::SetBrushColor(const QColor& color)
{
    m_brushColor = color;
    update();
}

void CircleShape::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(m_brushColor);
    // A 16 by 16 widget gets a 15 by 15 rectangle, so the outline is not clipped.
    painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
}
