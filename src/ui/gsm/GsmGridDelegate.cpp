// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gsm/GsmGridDelegate.h"

#include "ui/gsm/GsmCellEditor.h"
#include "widgets/CellMarkBackground.h"

#include <QApplication>
#include <QPainter>

QWidget* GsmGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                       const QModelIndex& index) const
{
    // The row is handed over once, at creation, and decides the input rule for the editor's whole
    // life.
    auto* editor = new GsmCellEditor(index.row(), parent);
    editor->setAccessibleName(index.siblingAtColumn(0).data().toString()); // the row's label
    return editor;
}

void GsmGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base class fills the option from the model first, or it would overwrite the mark.
    // QStyledItemDelegate::paint calls this method, so value cells show their mark; the heading
    // branch of paint does not come through here.
    QStyledItemDelegate::initStyleOption(option, index);
    CellMarkBackground::Apply(*option, index);
}

void GsmGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    if (index.row() != 0 && index.column() != 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Built afresh with a fixed state, so a heading cell looks the same whether or not it is
    // selected or has the focus.
    QStyleOptionHeader header;
    header.rect = option.rect;
    header.palette = option.palette;
    header.fontMetrics = option.fontMetrics;
    header.state = QStyle::State_Enabled | QStyle::State_Raised;
    header.text = index.data().toString();
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The option may come without a widget; the application's style then stands in.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The header style leaves its clipping behind; the next cells need the painter whole.
    painter->save();
    style->drawControl(QStyle::CE_Header, &header, painter, option.widget);
    painter->restore();
}
