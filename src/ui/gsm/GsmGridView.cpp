// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gsm/GsmGridView.h"

#include "ui/gsm/GsmGridDelegate.h"

#include <QHeaderView>

namespace {
// Row height in pixels. TFrameGsmSetting reads it back from the vertical header to size the whole
// grid.
constexpr int kRowHeight = 21;
}

GsmGridView::GsmGridView(QWidget* parent) : FormTableView(parent)
{
    setItemDelegate(new GsmGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers include a change of the current cell, so moving to a value cell is enough to
    // start editing it.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setWordWrap(false);
}
