// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Shows each entry of a list by the text it holds in a role of its own, so an
// entry's text can stay short (a port's name) while the opened list says more.
class DescribedEntryDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    DescribedEntryDelegate(int textRole, QObject* parent)
        : QStyledItemDelegate(parent), m_textRole(textRole)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_textRole;
};
