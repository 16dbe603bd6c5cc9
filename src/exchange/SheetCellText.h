// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Cell values of the workbook formats as texts, the way a spreadsheet shows
// them in the goods columns.
namespace SheetCellText {

// A number given as text in the file ("4600000000015", "2.5E-3"); a text that
// is not a number stays as it is.
QString NumberText(QStringView storedText);

// Whether a number format code shows its number as a date or time.
bool IsDateFormat(QStringView formatCode);
// The date serial (days since the workbook's epoch, time as the fraction) as
// the format code shows it: d, dd, m, mm, mmm, yy, yyyy, h, hh, mm after h,
// ss, with quoted and escaped literals. 1904 workbooks count from 1904-01-01.
QString DateText(double serial, QStringView formatCode, bool from1904);

inline QString BooleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace SheetCellText
