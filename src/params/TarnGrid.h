// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The five grids of the Tarn parameter set, in the order of their tabs.
enum class TarnGrid
{
    Oper,
    Goods,
    Groups,
    Cliche,
    Agents,
};
