// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The register's tables of text parameters, as the table byte of the text
// parameter command names them.
namespace KktTables {

inline constexpr quint8 Operators = 0; // a row per operator
inline constexpr quint8 Groups = 2;    // a row per group of goods
inline constexpr quint8 Cliche = 4;    // the lines are fields of row 1
inline constexpr quint8 Gsm = 5;       // a row per GSM module parameter
inline constexpr quint8 Agents = 6;    // the agent parameters

} // namespace KktTables
