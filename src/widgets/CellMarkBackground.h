// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QModelIndex;
class QStyleOptionViewItem;

// The background a grid cell gets for its mark: edited since the register last
// held it, or read back otherwise than it was written. The same in every grid.
namespace CellMarkBackground {

void Apply(QStyleOptionViewItem& option, const QModelIndex& index);

} // namespace CellMarkBackground
