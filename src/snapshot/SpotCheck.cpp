// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SpotCheck.h"

#include "params/GoodsSchema.h"
#include "params/TarnGrid.h"
#include "params/TarnStoredFields.h"
#include "snapshot/GoodsSnapshot.h"

#include <QRandomGenerator>
#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace SpotCheck {

QList<int> Items(const GoodsSnapshot& snapshot, const QList<int>& changed, quint32 seed)
{
    constexpr int first = 1;
    constexpr int last = GoodsSchema::kItemCount;
    // One slot more than there are items lets an item number be the index; slot 0 stays unused.
    // The numbers in changed are not checked here, so the caller must keep them within the base.
    std::vector<bool> written(std::size_t(last) + 1, false);
    for (const int item : changed)
        written[std::size_t(item)] = true;
    QList<int> candidates;
    // The two ends are left out here and added after the picks, even when the write changes them,
    // so they can be neither picked twice nor crowded out.
    for (int item = first + 1; item < last; ++item) {
        if (!written[std::size_t(item)] && snapshot.IsKnown(item))
            candidates.append(item);
    }
    // The first picks of a shuffle under the seed.
    QRandomGenerator random(seed);
    const qsizetype picks = std::min(qsizetype(kRandomItems), candidates.size());
    // Each step swaps one of the candidates not yet picked into place i. bounded() excludes its
    // limit: with 20 candidates, step 15 draws 0 to 4 and so reaches places 15 to 19. The same
    // seed, snapshot and changes give the same items.
    for (qsizetype i = 0; i < picks; ++i)
        std::swap(candidates[i],
                  candidates[i + qsizetype(random.bounded(quint32(candidates.size() - i)))]);
    candidates.resize(picks);
    for (const int end : {first, last}) {
        if (snapshot.IsKnown(end))
            candidates.append(end);
    }
    // The swaps broke the order and the ends were appended last.
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

std::optional<int> FirstDifference(const GoodsSnapshot& snapshot, const StringGridModel& read,
                                   const QList<int>& items)
{
    for (const int item : items) {
        if (TarnStoredFields::Fields(TarnGrid::Goods, snapshot.Goods(), item) !=
            TarnStoredFields::Fields(TarnGrid::Goods, read, item))
            return item;
    }
    return std::nullopt;
}

QString DifferenceMessage(int item)
{
    return u"Содержимое ККТ отличается от сохранённого снимка: товар %1"_s.arg(item);
}

} // namespace SpotCheck
