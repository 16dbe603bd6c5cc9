// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Paints the program's icon in code at whatever size is asked for. AppIconImage scales a
// transparent square so that DrawIcon can work in fixed 64-unit coordinates, and AppIcon gathers
// several such images into one icon. Later shapes cover earlier ones, so the order of drawing is
// part of the picture.
const QColor kNavy(0x00, 0x00, 0x80);

// The picture on a 64 x 64 grid.
void DrawIcon(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x78, 0x78, 0x78), 1.5));
    painter.setBrush(QColor(0xfa, 0xfa, 0xf0));
    painter.drawRect(QRectF(18, 6, 22, 24));
    painter.setPen(QPen(QColor(0x96, 0x96, 0x96), 1.5));
    painter.drawLine(QPointF(22, 12), QPointF(36, 12));
    painter.drawLine(QPointF(22, 17), QPointF(32, 17));
    painter.drawLine(QPointF(22, 22), QPointF(36, 22));

    // The body comes after the receipt to hide its lower end: the paper reaches down to y = 30,
    // the body starts at y = 26.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    painter.drawRoundedRect(QRectF(6, 26, 46, 32), 5, 5);
    painter.setPen(QPen(QColor(0x14, 0x28, 0x14), 1));
    painter.setBrush(QColor(0xaa, 0xdc, 0xaa));
    painter.drawRect(QRectF(11, 31, 22, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe6, 0xe6, 0xf0));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawRect(QRectF(37 + column * 6, 31 + row * 6, 4, 4));
    painter.setBrush(QColor(0xdc, 0x3c, 0x3c));
    painter.drawRect(QRectF(11, 47, 22, 3));

    painter.setPen(QPen(kNavy, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(46, 26), QPointF(56, 14));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x00, 0x6e, 0xc8), 2, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: both arcs run
    // from -30 to 70 degrees around (56, 12).
    for (const qreal radius : {5.0, 9.0})
        painter.drawArc(QRectF(56 - radius, 12 - radius, 2 * radius, 2 * radius), -30 * 16,
                        100 * 16);
}

} // namespace

QImage AppIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The divisor is a floating-point number: size 16 gives a factor of 0.25, where whole-number
    // division would give 0.
    painter.scale(size / 64.0, size / 64.0);
    DrawIcon(painter);
    return image;
}

QIcon AppIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    return icon;
}
