// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Draws the fixed heading row and label column like headings, marks value
// cells the register does not hold as shown, and gives value cells the editor
// with their row's input rule.
class GsmGridDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    // Marked value cells get a background of their own.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
