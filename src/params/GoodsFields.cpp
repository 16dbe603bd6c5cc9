// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/GoodsFields.h"

#include "params/GoodsSchema.h"

using namespace Qt::Literals::StringLiterals;

namespace GoodsFields {

QString PriceToKopecks(QStringView price)
{
    if (price.isEmpty())
        return u"0"_s;
    const qsizetype point = price.indexOf(u'.');
    if (point < 0)
        return price.toString() + u"00"_s;
    const QStringView roubles = price.first(point);
    // At most two digits are kept and a short part is filled with zeros on the right: "7." gives
    // "700". A comma is no separator, so "12,5" leaves above as "12,500".
    const QStringView kopecks = price.sliced(point + 1).left(2);
    return (roubles.isEmpty() ? u"0"_s : roubles.toString()) +
           kopecks.toString().leftJustified(2, u'0');
}

std::optional<QString> KopecksToPrice(QStringView kopecks)
{
    bool isNumber = false;
    const qint32 value = kopecks.toInt(&isNumber, 10);
    if (!isNumber)
        return std::nullopt;
    // Widened first, because the lowest 32-bit value has no positive counterpart. The sign is put
    // back separately, since dividing -5 by 100 would lose it: -5 gives "-0.05".
    const qint64 magnitude = qAbs(qint64(value));
    return (value < 0 ? u"-"_s : QString()) + QString::number(magnitude / 100) + u'.' +
           QString::number(magnitude % 100).rightJustified(2, u'0');
}

quint8 DepartmentByte(QStringView cell)
{
    bool isNumber = false;
    const int value = cell.toInt(&isNumber, 10);
    // The mask wraps: 300 becomes 44 and -1 becomes 255.
    return isNumber ? quint8(value & 0xFF) : 0;
}

std::optional<qint64> RefusedDepartment(QStringView cell)
{
    bool isNumber = false;
    // Read as 64 bits, so that 3000000000, too big for an int, is still reported instead of
    // passing for text.
    const qint64 value = cell.toLongLong(&isNumber, 10);
    if (!isNumber || (value >= 0 && value <= GoodsSchema::kMaxDepartment))
        return std::nullopt;
    return value;
}

} // namespace GoodsFields
