// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>

// Where a top-level window goes on a screen. Rectangles are the window's client
// area; the frame is what the window manager draws around it, so the client area
// plus the frame is what has to lie inside the available part of the screen.
namespace WindowPlacement {

// The client area of the given size with its frame centred in the available
// area, then kept inside it as Inside does.
QRect Centred(QSize client, QSize minimum, QMargins frame, QRect available);

// The wanted client area moved, and shrunk no smaller than the minimum where it
// must be, until its frame lies inside the available area. A minimum that itself
// does not fit keeps the frame's top left corner on the screen.
QRect Inside(QRect client, QSize minimum, QMargins frame, QRect available);

} // namespace WindowPlacement
