// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/GoodsSchema.h"
#include "params/TarnGrid.h"

#include <QString>
#include <QStringView>
#include <span>

// What writing a tab to the register and reading it back go through: for each
// grid row the commands in their order, the register's table, row and field of
// each, and the cells each one carries. Writing and reading walk the same plan.
namespace TarnTransferPlan {

enum class Content
{
    Text,      // a text cell and, unless NoFont, its font cell as the attribute byte
    GroupCode, // the group code built from the feature, VAT and taxation cells
    GoodsItem, // a whole goods row in one goods item command
};

struct Address
{
    quint8 Row;
    quint8 Field;
};

inline constexpr int NoFont = -1;

struct Command
{
    quint8 Field; // the field as the tab counts it; the tab's address maps it
    Content Kind;
    int TextColumn;
    int FontColumn;
};

struct TabPlan
{
    quint8 Table; // of the text parameter command; unused by goods
    int Maximum;  // the last grid row
    Address (*AddressOf)(int gridRow, quint8 field);
    std::span<const Command> Commands; // per grid row, in order
    QStringView Subject;               // what a failure message names
};

// The columns of the goods grid and of the group code in the groups grid.
namespace GoodsColumn = GoodsSchema::GridColumn;
namespace GroupColumn {
inline constexpr int Feature = 3;
inline constexpr int Vat = 4;
inline constexpr int Taxation = 5;
} // namespace GroupColumn

const TabPlan& Plan(TarnGrid grid);

// "Внимание!\r\nОшибка (7) при записи оператора с номером 3 !" and its kin.
QString FailureMessage(TarnGrid grid, KktMode mode, quint8 code, int gridRow);

} // namespace TarnTransferPlan
