// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/IntegerIn.h"

// Empty, malformed or overflowing text clears ok and gives nothing, as does a value outside the
// bounds.
std::optional<qint64> integerIn(const QString& text, qint64 lowest, qint64 highest)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}
