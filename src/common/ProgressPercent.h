// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// 100 x done / total to the nearest integer, halves going to the even neighbour.
constexpr int ProgressPercent(int done, int total)
{
    const int quotient = 100 * done / total;
    const int twiceRemainder = 2 * (100 * done % total);
    if (twiceRemainder > total || (twiceRemainder == total && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}
