// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/DescribedEntryDelegate.h"

// Lets the base class fill the option, then overrides its text; an entry without the role keeps
// its ordinary text.
void DescribedEntryDelegate::initStyleOption(QStyleOptionViewItem* option,
                                             const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (const QVariant text = index.data(m_textRole); text.isValid())
        option->text = text.toString();
}
