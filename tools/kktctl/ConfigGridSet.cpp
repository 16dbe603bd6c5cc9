// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigGridSet.h"

#include "params/TarnGridLayout.h"

namespace {

// Owns one grid per configuration section, sized on construction. The sizes and default cells of
// the five Tarn grids come from TarnGridLayout, the size of the GSM grid from the constants here.
// grid() picks a grid by section, view() passes all six together and tarnGrid() translates a
// section into the key TarnGridLayout uses.
constexpr int kGsmColumns = 2;
constexpr int kGsmRows = 8;

int columnsOf(TarnGrid grid)
{
    return int(TarnGridLayout::Columns(grid).size());
}

} // namespace

ConfigGridSet::ConfigGridSet()
    : m_gsm(kGsmColumns, kGsmRows),
      m_operators(columnsOf(TarnGrid::Oper), TarnGridLayout::RowCount(TarnGrid::Oper)),
      m_goods(columnsOf(TarnGrid::Goods), TarnGridLayout::RowCount(TarnGrid::Goods)),
      m_groups(columnsOf(TarnGrid::Groups), TarnGridLayout::RowCount(TarnGrid::Groups)),
      m_cliche(columnsOf(TarnGrid::Cliche), TarnGridLayout::RowCount(TarnGrid::Cliche)),
      m_agents(columnsOf(TarnGrid::Agents), TarnGridLayout::RowCount(TarnGrid::Agents))
{
    // Only the Tarn grids are filled; m_gsm stays as its constructor left it.
    TarnGridLayout::Fill(TarnGrid::Oper, m_operators);
    TarnGridLayout::Fill(TarnGrid::Goods, m_goods);
    TarnGridLayout::Fill(TarnGrid::Groups, m_groups);
    TarnGridLayout::Fill(TarnGrid::Cliche, m_cliche);
    TarnGridLayout::Fill(TarnGrid::Agents, m_agents);
}

StringGridModel& ConfigGridSet::grid(ConfigSection::Section section)
{
    switch (section) {
    case ConfigSection::Gsm:
        return m_gsm;
    case ConfigSection::Operators:
        return m_operators;
    case ConfigSection::Goods:
        return m_goods;
    case ConfigSection::Groups:
        return m_groups;
    case ConfigSection::Cliche:
        return m_cliche;
    case ConfigSection::Agents:
        break;
    }
    // Agents lands here, so that every path returns a reference into this object.
    return m_agents;
}

ConfigGrids ConfigGridSet::view()
{
    return {m_gsm, m_operators, m_goods, m_groups, m_cliche, m_agents};
}

TarnGrid ConfigGridSet::tarnGrid(ConfigSection::Section section)
{
    switch (section) {
    case ConfigSection::Operators:
        return TarnGrid::Oper;
    case ConfigSection::Goods:
        return TarnGrid::Goods;
    case ConfigSection::Groups:
        return TarnGrid::Groups;
    case ConfigSection::Cliche:
        return TarnGrid::Cliche;
    case ConfigSection::Gsm:
    case ConfigSection::Agents:
        break;
    }
    // Gsm ends up here too although it has no Tarn grid, so a caller must sort it out beforehand.
    return TarnGrid::Agents;
}
