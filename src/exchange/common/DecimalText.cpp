// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/common/DecimalText.h"

#include <limits>

namespace DecimalText {

namespace {

bool isAsciiDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

QStringView withoutSign(QStringView text)
{
    // Only one sign is taken off, so "+-5" still fails in both callers at the second sign.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        return text.sliced(1);
    return text;
}

} // namespace

bool IsDecimalNumber(QStringView text)
{
    const QStringView unsignedPart = withoutSign(text);
    bool pointSeen = false;
    bool digitSeen = false;
    for (const QChar character : unsignedPart) {
        if (isAsciiDigit(character)) {
            digitSeen = true;
        } else if (character == u'.' && !pointSeen) {
            pointSeen = true;
        } else {
            return false;
        }
    }
    // Refuses texts that pass the loop without a digit: an empty one, a lone sign and a lone
    // point.
    return digitSeen;
}

std::optional<qint32> ToWholeNumber(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = withoutSign(text);
    if (digits.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range holds the 32-bit minimum.
    qint64 value = 0;
    for (const QChar character : digits) {
        if (!isAsciiDigit(character))
            return std::nullopt;
        value = value * 10 - (character.unicode() - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value < qint64(std::numeric_limits<qint32>::min()))
            return std::nullopt;
    }
    if (!negative)
        value = -value;
    // "2147483648" is refused here, while "-2147483648" skipped the sign change above and fits.
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace DecimalText
