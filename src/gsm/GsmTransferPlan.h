// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "link/KktTables.h"

#include <QString>

struct GsmParameter;

// What writing the GSM/Wi-Fi parameters to the register and reading them back go
// through: for each parameter in number order, one text parameter command per
// 24-character piece of its value, all in one table with the attribute '0'.
// Writing and reading walk the same plan.
namespace GsmTransferPlan {

inline constexpr quint8 Table = KktTables::Gsm;
inline constexpr quint8 Attribute = '0';
inline constexpr int PieceLength = 24;
// The grid column that holds the values; column 0 holds the labels.
inline constexpr int ValueColumn = 1;

// The text that one piece of a value carries to the register. A value of
// several pieces goes 24 characters to a field; the register cuts a single
// piece to its field by itself.
QString PieceText(const GsmParameter& parameter, const QString& value, int piece);

// "ВНИМАНИЕ!\r\nНе удалось записать параметр Имя сервера!" and its reading kin,
// for the parameter in that grid row.
QString FailureMessage(KktMode mode, int gridRow);

} // namespace GsmTransferPlan
