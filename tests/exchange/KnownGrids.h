// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/files/ConfigGrids.h"
#include "params/StringGridModel.h"

#include <QList>
#include <QString>

// The six grids that the exchange files read and write, set up as the frames
// set them up (item numbers, "Узкий" fonts, the groups' first list items).
// FillKnown adds the few texts that tests/data/exchange/make_golden.py writes
// into the expected files.
struct KnownGrids final
{
    KnownGrids();

    void FillKnown();
    ConfigGrids Grids();

    StringGridModel sgGsm{2, 8};
    StringGridModel sgOper{9, 7};
    StringGridModel SGBase{6, 6001};
    StringGridModel sgUsl{7, 9};
    StringGridModel sgKl{3, 22};
    StringGridModel sgAgents{3, 13};
};

// Every cell of a grid, row by row, to compare a grid before and after.
QList<QString> Snapshot(const StringGridModel& grid);

// Sets a data row from column 1 on.
void SetRow(StringGridModel& grid, int row, const QList<QString>& texts);
QList<QString> Row(const StringGridModel& grid, int row);
