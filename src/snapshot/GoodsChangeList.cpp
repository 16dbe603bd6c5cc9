// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/GoodsChangeList.h"

#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/TarnGrid.h"
#include "params/TarnStoredFields.h"
#include "snapshot/GoodsSnapshot.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

namespace Column = GoodsSchema::GridColumn;

// Finds the items where a grid and a snapshot differ and words them for the user. The constructor
// does all the comparing, on the fields as the register stores them, and leaves a list in
// ascending item order. The numbers, counts, item lines and preview are then derived from that
// list alone, so later edits to the grid do not show in them.
constexpr int kPreviewItems = 20;

QString fieldWord(int column)
{
    switch (column) {
    case Column::Name:
        return u"наименование"_s;
    case Column::Font:
        return u"тип шрифта"_s;
    case Column::Barcode:
        return u"штрих-код"_s;
    case Column::Price:
        return u"цена"_s;
    default:
        return u"отдел/услуга"_s;
    }
}

QString itemLine(const GoodsChangeList::Item& item)
{
    const QString head = u"товар %1: "_s.arg(item.Number);
    // An unknown item carries no field changes, so there are no old and new values to show.
    if (item.Kind == GoodsChangeList::ItemKind::Unknown)
        return head + u"содержимое в ККТ неизвестно"_s;
    QStringList fields;
    for (const GoodsChangeList::FieldChange& field : item.Fields)
        fields.append(u"%1 «%2» → «%3»"_s.arg(fieldWord(field.Column), field.Old, field.New));
    return head + fields.join(u", "_s);
}

} // namespace

GoodsChangeList::GoodsChangeList(const GoodsSnapshot& snapshot, const StringGridModel& grid)
{
    const StringGridModel& held = snapshot.Goods();
    // One item of a cleared base serves as the pattern of an empty item for the whole loop. The
    // temporary snapshot lives until the end of this statement, long enough for the fields to be
    // taken from it.
    const QList<TarnStoredFields::Field> empty =
        TarnStoredFields::Fields(TarnGrid::Goods, GoodsSnapshot::Cleared({}).Goods(), 1);
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item) {
        // Tested before any comparison: even an item whose cells look equal has to be sent when
        // the register's content is in doubt.
        if (!snapshot.IsKnown(item)) {
            m_items.append({item, ItemKind::Unknown, {}});
            continue;
        }
        const QList<TarnStoredFields::Field> before =
            TarnStoredFields::Fields(TarnGrid::Goods, held, item);
        const QList<TarnStoredFields::Field> after =
            TarnStoredFields::Fields(TarnGrid::Goods, grid, item);
        if (before == after)
            continue;
        // Equal items have been skipped, so at most one side can be empty here. Filled on both
        // sides stays Edited; empty before means New, and empty after means Cleared.
        Item change{item, ItemKind::Edited, {}};
        if (before == empty)
            change.Kind = ItemKind::New;
        else if (after == empty)
            change.Kind = ItemKind::Cleared;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int column = before[i].Column;
            // Stored values decide whether a field changed, but the cells' own text is kept for
            // display. A price going from 12.50 to 12.5 adds nothing; one going from 10.00 to 12.5
            // is shown with exactly those texts.
            if (before[i] != after[i])
                change.Fields.append({column, held.Cells(column, item), grid.Cells(column, item)});
        }
        m_items.append(std::move(change));
    }
}

QList<int> GoodsChangeList::Numbers() const
{
    QList<int> numbers;
    numbers.reserve(m_items.size());
    for (const Item& item : m_items)
        numbers.append(item.Number);
    return numbers;
}

QString GoodsChangeList::CountsText() const
{
    // Counts items, not fields: an edited item with both a new price and a new name adds one to
    // each of the two counts.
    const auto edited = [this](int column) {
        return std::count_if(m_items.cbegin(), m_items.cend(), [column](const Item& item) {
            return item.Kind == ItemKind::Edited &&
                   std::any_of(
                       item.Fields.cbegin(), item.Fields.cend(),
                       [column](const FieldChange& field) { return field.Column == column; });
        });
    };
    const auto ofKind = [this](ItemKind kind) {
        return std::count_if(m_items.cbegin(), m_items.cend(),
                             [kind](const Item& item) { return item.Kind == kind; });
    };
    return u"цена: %1, наименование: %2, штрих-код: %3, новые: %4, очищаемые: %5"_s
        .arg(edited(Column::Price))
        .arg(edited(Column::Name))
        .arg(edited(Column::Barcode))
        .arg(ofKind(ItemKind::New))
        .arg(ofKind(ItemKind::Cleared));
}

QStringList GoodsChangeList::ItemLines(int count) const
{
    QStringList lines;
    // The smaller bound lets callers ask for more lines than there are items.
    for (qsizetype i = 0; i < std::min(qsizetype(count), m_items.size()); ++i)
        lines.append(itemLine(m_items[i]));
    return lines;
}

QString GoodsChangeList::PreviewText() const
{
    QStringList lines{u"Будет записано товаров: %1"_s.arg(m_items.size()), CountsText()};
    lines += ItemLines(kPreviewItems);
    // With 25 items, 20 lines are listed and this one reports the remaining 5; with exactly 20 it
    // is left out.
    if (m_items.size() > kPreviewItems)
        lines.append(u"и ещё товаров: %1"_s.arg(m_items.size() - kPreviewItems));
    return lines.join(u'\n');
}
