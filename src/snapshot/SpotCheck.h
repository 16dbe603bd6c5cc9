// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>

class GoodsSnapshot;
class StringGridModel;

// Before a changed-only write trusts a snapshot, it reads a few items and
// compares them with it: the key only says which port and number the snapshot
// was made for, these reads say whether the register there still holds it.
namespace SpotCheck {

// Besides the first and the last item of the base.
inline constexpr int kRandomItems = 16;

// The items to read, ascending: the first and the last item of the base and
// kRandomItems others chosen under the seed among the known items that the
// write leaves alone (all of them when there are fewer). Items the snapshot
// does not know cannot be checked and are never chosen.
QList<int> Items(const GoodsSnapshot& snapshot, const QList<int>& changed, quint32 seed);

// The first of items that read holds otherwise than the snapshot, as the
// register stores them; nothing when they all agree.
std::optional<int> FirstDifference(const GoodsSnapshot& snapshot, const StringGridModel& read,
                                   const QList<int>& items);

// "Содержимое ККТ отличается от сохранённого снимка: товар n"
QString DifferenceMessage(int item);

} // namespace SpotCheck
