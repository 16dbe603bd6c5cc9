// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shows the hourglass cursor for as long as it lives, and lets the window show
// it before the long work starts; the normal cursor returns on every way out.
class BusyCursor final
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
