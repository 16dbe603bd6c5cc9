// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TarnInputChecks.h"

#include "params/GoodsSchema.h"

using namespace Qt::Literals::StringLiterals;

namespace TarnInputChecks {

// The first check that fails decides the message and the box. With a maximum of 10, 3 to 12 blames
// the end, 7 to 3 blames the start, and two empty boxes blame the start.
std::optional<RangeRefusal> CheckRange(QStringView from, QStringView to, int maximum)
{
    const QString badStart = u"ВНИМАНИЕ!\r\nНеверно введено значение начала диапазона!"_s;
    const QString badEnd = u"ВНИМАНИЕ!\r\nНеверно введено значение конца диапазона!"_s;

    if (from.isEmpty())
        return RangeRefusal{badStart, RangeBox::From};
    if (to.isEmpty())
        return RangeRefusal{badEnd, RangeBox::To};
    bool isNumber = false;
    const int first = from.toInt(&isNumber, 10);
    // Also taken when the number is too large for an int. The refusal then has no message and no
    // box.
    if (!isNumber)
        return RangeRefusal{};
    if (first == 0)
        return RangeRefusal{u"ВНИМАНИЕ!\r\nЗначение начала диапазона не может начинаться с 0!"_s,
                            RangeBox::From};
    if (first > maximum)
        return RangeRefusal{badStart, RangeBox::From};
    const int last = to.toInt(&isNumber, 10);
    if (!isNumber)
        return RangeRefusal{};
    if (last > maximum)
        return RangeRefusal{badEnd, RangeBox::To};
    // With a start of 1 or more, an end of 0 is caught here, so it needs no test of its own.
    if (last < first)
        return RangeRefusal{badStart, RangeBox::From};
    return std::nullopt;
}

std::optional<QString> CheckGoodsItem(QStringView text)
{
    // The box takes digits only, so its text is empty or a number; 00 and 0000
    // name no item either.
    const int item = text.toInt();
    // Has to come before the test for 0, because an empty text converts to 0 as well and would get
    // the wrong message.
    if (text.isEmpty())
        return u"ВНИМАНИЕ!\r\nНе введён номер товара!"_s;
    if (item == 0)
        return u"ВНИМАНИЕ!\r\nНомер товара не может быть 0!"_s;
    if (item > GoodsSchema::kItemCount)
        return u"ВНИМАНИЕ!\r\nНомер товара не может быть больше %1!"_s.arg(GoodsSchema::kItemCount);
    return std::nullopt;
}

} // namespace TarnInputChecks
