#pragma once

#include <QString>
#include <QStringView>

// How the goods import writes a workbook cell's value as text.
namespace XlsCellText {

// What a number format shows: the number itself or a date and time.
enum class Shows
{
    Number,
    Date,
    Time,
    DateTime,
};

// The built-in number format of that index (those without a FORMAT record).
Shows ShowsOfBuiltIn(quint16 formatIndex);
// A number format written out, such as "DD.MM.YYYY" or "#,##0.00\ [$руб.-419]".
Shows ShowsOfFormat(QStringView format);

// The general decimal form of a number: up to 15 significant digits, whole
// numbers without a decimal part, an exponent only for very large or small values.
QString NumberText(double value);
// A number shown as a date "YYYY-MM-DD", a time "HH:MM:SS" or both, counted
// in days from the workbook's date base (1900 or 1904).
QString DateText(double serial, Shows shows, bool base1904);
// A boolean as the import takes it: "1" or "0".
QString BooleanText(bool value);
// An error value as Excel shows it, such as "#DIV/0!".
QString ErrorText(quint8 code);

} // namespace XlsCellText
