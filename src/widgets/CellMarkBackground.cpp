// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/CellMarkBackground.h"

#include "params/StringGridModel.h"

#include <QColor>
#include <QStyleOptionViewItem>

namespace CellMarkBackground {

// Turns the mark number stored in a cell's MarkRole into a background brush on the style option.
void Apply(QStyleOptionViewItem& option, const QModelIndex& index)
{
    // A cell without the role reads as 0; None and any number outside the cases leave the brush as
    // it was.
    switch (StringGridModel::CellMark(index.data(StringGridModel::MarkRole).toInt())) {
    case StringGridModel::CellMark::None:
        break;
    case StringGridModel::CellMark::Changed:
        option.backgroundBrush = QColor(0xFF, 0xF2, 0xB3); // not yet in the register
        break;
    case StringGridModel::CellMark::Differs:
        option.backgroundBrush = QColor(0xFF, 0xB3, 0xB3); // read back otherwise
        break;
    }
}

} // namespace CellMarkBackground
