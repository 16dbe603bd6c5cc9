// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/GroupCodes.h"

#include "params/ValueLists.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace GroupCodes {

namespace {

// The item whose code a list position holds: features count from 0, VAT rates
// and taxation systems from 1.
QString ItemOfCode(ValueLists::Kind kind, QStringView digits, int firstCode)
{
    bool isNumber = false;
    const int code = digits.toInt(&isNumber, 10);
    const QStringList items = ValueLists::Items(kind);
    const int index = code - firstCode;
    // Only plain digits: a sign or blank would read as a number too.
    const bool allDigits =
        !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!isNumber || !allDigits || index < 0 || index >= items.size())
        return {};
    return items.at(index);
}

} // namespace

std::optional<QString> BuildGroupCode(const GroupCells& cells)
{
    const int feature = ValueLists::IndexOf(ValueLists::Kind::Feature, cells.Feature);
    if (feature < 0)
        return std::nullopt;
    const int vat = ValueLists::IndexOf(ValueLists::Kind::Vat, cells.Vat);
    const int taxation = ValueLists::IndexOf(ValueLists::Kind::Taxation, cells.Taxation);
    return QString::number(feature).rightJustified(2, u'0') + (vat < 0 ? u'0' : QChar(u'1' + vat)) +
           (taxation < 0 ? u'9' : QChar(u'1' + taxation));
}

GroupCells ParseGroupCode(QStringView code)
{
    return {code.size() >= 2 ? ItemOfCode(ValueLists::Kind::Feature, code.first(2), 0) : QString(),
            code.size() >= 3 ? ItemOfCode(ValueLists::Kind::Vat, code.sliced(2, 1), 1) : QString(),
            code.size() >= 4 ? ItemOfCode(ValueLists::Kind::Taxation, code.sliced(3, 1), 1)
                             : QString()};
}

} // namespace GroupCodes
