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

inline QString BooleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace SheetCellText
