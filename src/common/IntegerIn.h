// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// A whole decimal number from lowest to highest, or nothing: how the tools read
// every number of their command lines.
std::optional<qint64> integerIn(const QString& text, qint64 lowest, qint64 highest);
