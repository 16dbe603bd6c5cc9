// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The goods grid's price and department cells as the register carries them.
namespace GoodsFields {

// A price in roubles ("." the only separator) to whole kopecks as decimal text,
// by text alone: "12.5" -> "1250", "12.345" -> "1234" (cut, not rounded),
// ".5" -> "050", "" -> "0". Whether the result is a number is the link's test.
QString PriceToKopecks(QStringView price);
// Kopecks as decimal text back to roubles with two decimals: "1205" -> "12.05".
// Nothing when the text is not a number that fits a signed 32-bit integer.
std::optional<QString> KopecksToPrice(QStringView kopecks);
// The department cell as a decimal number reduced to its low byte; 0 when the
// cell is empty or not a number.
quint8 DepartmentByte(QStringView cell);
// The number in a department cell that the register's byte cannot hold, which a
// write refuses; nothing for a cell in range or one that holds no number (it
// goes as 0).
std::optional<qint64> RefusedDepartment(QStringView cell);

} // namespace GoodsFields
