// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How the goods import writes a workbook cell's value as text.
namespace XlsValueText {

// What a number format shows: the number itself or a date and time.
enum class Shows
{
    Number,
    Date,
    Time,
    DateTime,
};

// The built-in number format of that index (those without a FORMAT record).
Shows ShowsOfBuiltIn(std::uint16_t formatIndex);
// A number format written out, such as "DD.MM.YYYY" or "#,##0.00\ [$руб.-419]".
Shows ShowsOfFormat(std::u16string_view format);

// The general decimal form of a number: up to 15 significant digits, whole
// numbers without a decimal part, an exponent only for very large or small values.
std::u16string NumberText(double value);
// A number shown as a date in the Russian short form "DD.MM.YYYY", a time
// "HH:MM:SS" or both, counted in days from the workbook's date base (1900 or
// 1904), whatever the format's own order and separators: one text for a date
// in every workbook format.
std::u16string DateText(double serial, Shows shows, bool base1904);
// A boolean as the import takes it: "1" or "0".
std::u16string_view BooleanText(bool value);
// An error value as Excel shows it, such as "#DIV/0!".
std::u16string_view ErrorText(std::uint8_t code);

} // namespace XlsValueText
