// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/GoodsUndo.h"

#include "common/TmyIniFile.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "snapshot/ItemRanges.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Save and Load share this key. With another text here, the callback in Load would turn down files
// written under the old one.
const QString kItemsKey = u"Отменяемые товары"_s;

} // namespace

GoodsUndo::GoodsUndo(GoodsSnapshot before, QList<int> items)
    : m_before(std::move(before)), m_items(std::move(items))
{
}

ExchangeResult GoodsUndo::Save(const GoodsSnapshot& before, const QList<int>& items,
                               const QString& fileName)
{
    // The list is narrowed before it is written: of items 3, 4 and 5 with 4 unknown, "3,5" is
    // stored.
    QList<int> known;
    for (const int item : items) {
        if (before.IsKnown(item))
            known.append(item);
    }
    return before.Write(fileName, [&known](TmyIniFile& document, const QString& section) {
        document.WriteString(section, kItemsKey, ItemRanges::ToText(known));
    });
}

std::optional<GoodsUndo> GoodsUndo::Load(const QString& fileName, const SnapshotKey& key,
                                         QString& problem)
{
    if (!QFileInfo::exists(fileName)) {
        problem = u"Нет записи, которую можно отменить (%1)"_s.arg(key.Description());
        return std::nullopt;
    }
    std::optional<QList<int>> items;
    std::optional<GoodsSnapshot> before = GoodsSnapshot::Load(
        fileName, key, problem, [&items](const TmyIniFile& document, const QString& section) {
            // A missing key is refused, but a key with an empty value is not: FromText reads it as
            // an empty list.
            if (!document.ValueExists(section, kItemsKey))
                return false;
            items = ItemRanges::FromText(document.ReadString(section, kItemsKey, QString()),
                                         GoodsSchema::kItemCount);
            return items.has_value();
        });
    if (!before)
        return std::nullopt;
    // items is dereferenced unchecked. That relies on GoodsSnapshot::Load giving a snapshot only
    // when the callback returned true, which it does only with items set.
    return GoodsUndo(std::move(*before), std::move(*items));
}

void GoodsUndo::ApplyTo(StringGridModel& goods) const
{
    // Declared before the loop so that it lives until every item has been copied.
    const StringGridModel::GatheredChanges gathered(goods);
    for (const int item : m_items)
        GoodsSnapshot::CopyItem(m_before.Goods(), goods, item);
}
