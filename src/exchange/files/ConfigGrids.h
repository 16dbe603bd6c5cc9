// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class StringGridModel;

// The grids that the configuration file mirrors, as the frames hold them.
struct ConfigGrids final
{
    StringGridModel& sgGsm;    // 2 columns x 8 rows
    StringGridModel& sgOper;   // 9 x 7
    StringGridModel& SGBase;   // 6 x 6001
    StringGridModel& sgUsl;    // 7 x 9
    StringGridModel& sgKl;     // 3 x 22
    StringGridModel& sgAgents; // 3 x 13
};
