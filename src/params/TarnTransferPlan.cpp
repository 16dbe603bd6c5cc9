// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TarnTransferPlan.h"

#include "link/KktTables.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace TarnTransferPlan {

namespace {

constexpr std::array kOperCommands{
    Command{0, Content::Text, 1, 2},      // position
    Command{1, Content::Text, 3, 4},      // surname, first line
    Command{2, Content::Text, 5, 6},      // surname, second line
    Command{3, Content::Text, 7, NoFont}, // password
    Command{4, Content::Text, 8, NoFont}, // cashier's taxpayer number
};
constexpr std::array kGoodsCommands{
    Command{0, Content::GoodsItem, GoodsColumn::Name, GoodsColumn::Font},
};
constexpr std::array kGroupCommands{
    Command{0, Content::Text, 1, 2},
    Command{1, Content::GroupCode, GroupColumn::Feature, NoFont},
};
constexpr std::array kLineCommands{
    Command{0, Content::Text, 1, 2},
};

Address RowAndField(int gridRow, quint8 field)
{
    return {quint8(gridRow), field};
}

// All cliche lines are fields of the table's first row.
Address ClicheLine(int gridRow, quint8)
{
    return {1, quint8(gridRow - 1)};
}

// The agent parameters: five one-line ones, then the transfer operator's
// address in four lines, its name in two, and the agent's operation.
Address AgentParameter(int gridRow, quint8)
{
    if (gridRow <= 5)
        return {quint8(gridRow), 0};
    if (gridRow <= 9)
        return {6, quint8(gridRow - 6)};
    if (gridRow <= 11)
        return {7, quint8(gridRow - 10)};
    return {8, 0};
}

const std::array<TabPlan, 5> kPlans{{
    {KktTables::Operators, 6, RowAndField, kOperCommands, u"оператора с номером "},
    {0, GoodsSchema::kItemCount, RowAndField, kGoodsCommands, u"базы. Товар номер "},
    {KktTables::Groups, 8, RowAndField, kGroupCommands, u"признака предмета расчета с номером "},
    {KktTables::Cliche, 21, ClicheLine, kLineCommands, u"строки клише с номером "},
    {KktTables::Agents, 12, AgentParameter, kLineCommands, u"строки параметра агента с номером "},
}};

} // namespace

const TabPlan& Plan(TarnGrid grid)
{
    return kPlans[std::size_t(grid)];
}

QString FailureMessage(TarnGrid grid, KktMode mode, quint8 code, int gridRow)
{
    return u"Внимание!\r\nОшибка ("_s + QString::number(code) +
           (mode == KktMode::Write ? u") при записи "_s : u") при чтении "_s) +
           Plan(grid).Subject.toString() + QString::number(gridRow) + u" !"_s;
}

} // namespace TarnTransferPlan
