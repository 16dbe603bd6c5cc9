// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/ValueLists.h"

#include <algorithm>
#include <span>

namespace ValueLists {

namespace {

// Serves the drop-down lists as strings and finds a text's position in them, both through this one
// mapping from Kind to the constant arrays.
std::span<const QStringView> ItemViews(Kind kind)
{
    switch (kind) {
    case Kind::Font:
        return FontTypes;
    case Kind::Feature:
        return CalcFeatures;
    case Kind::Vat:
        return VatRates;
    case Kind::Taxation:
        return TaxSystems;
    }
    // A new Kind needs its own case above, because reaching this point is undefined behaviour.
    Q_UNREACHABLE();
    return {};
}

} // namespace

QStringList Items(Kind kind)
{
    QStringList items;
    for (QStringView item : ItemViews(kind))
        items.append(item.toString());
    return items;
}

int IndexOf(Kind kind, QStringView text)
{
    const std::span<const QStringView> items = ItemViews(kind);
    const auto found = std::find(items.begin(), items.end(), text);
    // The position is not the register's code: the VAT item headed 1 gives 0.
    return found == items.end() ? -1 : int(found - items.begin());
}

} // namespace ValueLists
