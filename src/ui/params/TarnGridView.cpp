// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/params/TarnGridView.h"

#include "params/StringGridModel.h"
#include "ui/params/TarnCellDelegate.h"
#include "params/TarnEditRules.h"
#include "params/TarnGridLayout.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>

namespace {
// Each row is as high as a drop-down, so that one fits over a cell.
constexpr int kRowHeight = 19;
} // namespace

TarnGridView::TarnGridView(TarnGrid grid, StringGridModel& cells,
                           QHash<ValueLists::Kind, QString> dropDownNames, QWidget* parent)
    : FormTableView(parent), m_grid(grid), m_cells(cells)
{
    auto* delegate = new TarnCellDelegate(grid, cells, std::move(dropDownNames), this);
    setItemDelegate(delegate);
    setModel(&cells);
    connect(delegate, &TarnCellDelegate::choiceMade, this,
            [this](QWidget* dropDown, const QModelIndex& next) {
                closeEditor(dropDown, QAbstractItemDelegate::NoHint);
                // Focus first: the editor that the new cell opens takes it over.
                setFocus();
                setCurrentIndex(next);
            });
    // Clicking the current cell again brings back an editor that focus loss closed.
    connect(this, &QAbstractItemView::clicked, this, &TarnGridView::ReopenEditor);

    setEditTriggers(CurrentChanged | AnyKeyPressed | DoubleClicked | EditKeyPressed);
    setSelectionMode(ContiguousSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    // Every row has the same fixed height, so 6000 rows cost no measuring.
    QHeaderView* rows = verticalHeader();
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    rows->setHighlightSections(false);

    // Row 0 and column 0 are the headings and labels that the headers show.
    setRowHidden(0, true);
    setColumnHidden(0, true);
    // The corner button is the view's only button child; Qt offers no other way to it.
    for (QObject* child : children()) {
        if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            m_corner = button;
            m_corner->installEventFilter(this);
            break;
        }
    }
}

void TarnGridView::ApplyLayout()
{
    const auto layout = TarnGridLayout::Columns(m_grid);
    // The label column is the vertical header.
    verticalHeader()->setFixedWidth(layout[0].Width);
    for (int column = 1; column < int(layout.size()); ++column) {
        if (layout[column].Width == TarnGridLayout::HiddenWidth)
            setColumnHidden(column, true);
        else
            setColumnWidth(column, layout[column].Width);
    }
}

void TarnGridView::SelectCell(int column, int row)
{
    setCurrentIndex(m_cells.index(row, column));
}

void TarnGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid())
        m_remembered = {current.column(), current.row()};
    FormTableView::currentChanged(current, previous);
}

void TarnGridView::keyPressEvent(QKeyEvent* event)
{
    const bool typedCharacter = !event->text().isEmpty() && event->text().front().isPrint();
    if (!typedCharacter && TarnEditRules::IgnoresKeyDown(m_grid, m_remembered.Col)) {
        event->accept();
        return;
    }
    FormTableView::keyPressEvent(event);
}

bool TarnGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner && event->type() == QEvent::Paint) {
        PaintCorner(*m_corner);
        return true;
    }
    return FormTableView::eventFilter(watched, event);
}

void TarnGridView::ReopenEditor(const QModelIndex& index)
{
    if (index == currentIndex() && !indexWidget(index))
        edit(index);
}

// The corner above the label column carries that column's heading.
void TarnGridView::PaintCorner(QWidget& corner)
{
    QStyleOptionHeader option;
    option.initFrom(this); // the corner itself is disabled, so that it takes no clicks
    option.rect = corner.rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = m_cells.Cells(0, 0);
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStylePainter painter(&corner);
    painter.drawControl(QStyle::CE_Header, option);
}
