// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

// Start clamped into [low, high], or low when the span leaves no room.
int Clamped(int start, int low, int high)
{
    // The outer max is applied last, so low wins when high lies below it: Clamped(50, 0, -20)
    // gives 0.
    return std::max(low, std::min(start, high));
}

} // namespace

QRect Centred(QSize client, QSize minimum, QMargins frame, QRect available)
{
    QRect framed(QPoint(), client.grownBy(frame));
    framed.moveCenter(available.center());
    // Taking the margins off the centred frame gives back the client area that Inside expects.
    return Inside(framed - frame, minimum, frame, available);
}

QRect Inside(QRect client, QSize minimum, QMargins frame, QRect available)
{
    const QSize room = available.size().shrunkBy(frame);
    // The minimum is applied after the room, so it wins where the two conflict.
    const QSize size = client.size().boundedTo(room).expandedTo(minimum);
    const QSize framed = size.grownBy(frame);
    // QRect::right() is left + width - 1, hence the + 1. With 1366 available from 0 and a framed
    // width of 1008, the frame starts at 358 at most.
    const int left = Clamped(client.left() - frame.left(), available.left(),
                             available.right() + 1 - framed.width());
    const int top = Clamped(client.top() - frame.top(), available.top(),
                            available.bottom() + 1 - framed.height());
    return {QPoint(left + frame.left(), top + frame.top()), size};
}

} // namespace WindowPlacement
