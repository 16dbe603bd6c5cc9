// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ConfigSection.h"
#include "exchange/files/ConfigGrids.h"
#include "params/StringGridModel.h"
#include "params/TarnGrid.h"

// The grids of a configuration as a freshly started kktprog holds them, with
// their default cells: what kktctl fills from a file or from the register.
class ConfigGridSet final
{
public:
    ConfigGridSet();

    StringGridModel& grid(ConfigSection::Section section);
    ConfigGrids view();

    // The Tarn grid a section travels in; the GSM section has none.
    static TarnGrid tarnGrid(ConfigSection::Section section);

private:
    StringGridModel m_gsm;
    StringGridModel m_operators;
    StringGridModel m_goods;
    StringGridModel m_groups;
    StringGridModel m_cliche;
    StringGridModel m_agents;
};
