// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GoodsSnapshot;
class StringGridModel;

// The goods items that writing a grid would change in a register that holds
// what a snapshot says, in item order. Items are compared as the register
// stores them, so a value it would store the same ("12.5" for "12.50", a name
// in other letter cases) is no change. An item the snapshot does not know is
// always a change.
class GoodsChangeList final
{
public:
    enum class ItemKind
    {
        // Known and not empty before and after.
        Edited,
        // Empty in the snapshot, filled in the grid.
        New,
        // Filled in the snapshot, empty in the grid ("cleared" as "Очистить
        // базу" leaves an item).
        Cleared,
        // Not known from the snapshot.
        Unknown,
    };

    struct FieldChange
    {
        int Column;
        QString Old;
        QString New;
    };

    struct Item
    {
        int Number;
        ItemKind Kind;
        // The fields that differ, in the order the register's command carries
        // them; the cells as the snapshot and the grid have them.
        QList<FieldChange> Fields;
    };

    GoodsChangeList(const GoodsSnapshot& snapshot, const StringGridModel& grid);

    const QList<Item>& Items() const { return m_items; }
    QList<int> Numbers() const;

    // "цена: 47, наименование: 3, штрих-код: 0, новые: 2, очищаемые: 1": the
    // edited items by the fields that differ (an item with two counts twice);
    // new and cleared items only under their own words. Items whose font or
    // department alone differs, and unknown ones, count in no field.
    QString CountsText() const;
    // One line for each of the first count items: "товар 12: цена «10.00» → «12.50»".
    QStringList ItemLines(int count) const;
    // What a changed-only write will do, for the user to accept: the number of
    // items, the counts and the first 20 items.
    QString PreviewText() const;

private:
    QList<Item> m_items;
};
