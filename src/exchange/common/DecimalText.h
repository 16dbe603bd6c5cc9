// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <optional>

// Numbers written as text in the exchange files. '.' is the only decimal
// separator, whatever the locale of the computer.
namespace DecimalText {

// An optional sign and ASCII digits with at most one '.', such as "15", "-2.5",
// "15." or ".5"; no blanks, no exponent.
bool IsDecimalNumber(QStringView text);

// An optional sign and ASCII digits that fit a 32-bit signed integer.
std::optional<qint32> ToWholeNumber(QStringView text);

} // namespace DecimalText
