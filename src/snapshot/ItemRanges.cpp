// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ItemRanges.h"

#include <QStringList>

namespace ItemRanges {

// Both ends are included; a last below first gives an empty list.
QList<int> Span(int first, int last)
{
    QList<int> items;
    for (int item = first; item <= last; ++item)
        items.append(item);
    return items;
}

QString ToText(const QList<int>& items)
{
    QStringList runs;
    // For 1, 2, 3, 7 the inner loop stops at index 2 and gives "1-3"; first then moves to index 3
    // and gives "7".
    for (qsizetype first = 0; first < items.size();) {
        qsizetype last = first;
        while (last + 1 < items.size() && items[last + 1] == items[last] + 1)
            ++last;
        runs.append(first == last
                        ? QString::number(items[first])
                        : QString::number(items[first]) + u'-' + QString::number(items[last]));
        first = last + 1;
    }
    return runs.join(u',');
}

std::optional<QList<int>> FromText(const QString& text, int lastItem)
{
    QList<int> items;
    // Splitting an empty text would give one empty part, which is no number, so the empty set is
    // handled first.
    if (text.isEmpty())
        return items;
    for (const QString& run : text.split(u',')) {
        const QStringList ends = run.split(u'-');
        if (ends.size() > 2)
            return std::nullopt;
        bool firstOk = false;
        bool lastOk = false;
        // A lone number is both front and back: "7" becomes the run from 7 to 7.
        const int first = ends.front().toInt(&firstOk);
        const int last = ends.back().toInt(&lastOk);
        // Starting from 0 refuses item 0; later it refuses repeats and falling order. "1-3,3"
        // fails because 3 is not above 3.
        const int previous = items.isEmpty() ? 0 : items.back();
        if (!firstOk || !lastOk || first <= previous || last < first || last > lastItem)
            return std::nullopt;
        for (int item = first; item <= last; ++item)
            items.append(item);
    }
    return items;
}

} // namespace ItemRanges
