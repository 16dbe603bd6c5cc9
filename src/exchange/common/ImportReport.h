// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class StringGridModel;

// What an import replaced or what the register will cut of the values it
// brought in, one line per value as "товар n (строка r): ...". Empty cells are
// no values and stay silent; so does an import that changed nothing.
class ImportReport final
{
public:
    static constexpr int kShownLines = 10;

    // Checks goods item `item` as the grid holds it after the import filled it
    // from line `line` (from 1) of the file: what the register would cut or
    // could not take.
    void CheckItem(const StringGridModel& goods, int item, int line);
    // The price cell held no number and the item got the price "0.00".
    void PriceReplaced(int item, int line, QStringView priceCell);
    // The price cell held a formula whose result the file does not store.
    void PriceFormulaWithoutResult(int item, int line);
    // A cell's text was longer than the import keeps; column names the cell.
    void TextCut(int item, int line, QStringView column, qsizetype keptCharacters);
    // About the file as a whole, before the lines of the items.
    void Note(const QString& text);

    bool IsEmpty() const { return m_count == 0 && m_notes.isEmpty(); }
    // The first lines, then "и ещё N" for the rest.
    QList<QString> Lines() const;

private:
    void add(int item, int line, const QString& what);

    QList<QString> m_notes;
    QList<QString> m_lines;
    qsizetype m_count = 0;
};
