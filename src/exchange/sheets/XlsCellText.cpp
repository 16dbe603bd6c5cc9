// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/XlsCellText.h"

#include "exchange/xls/XlsValueText.h"

namespace XlsCellText {

// Passes the number to the workbook reader's own formatter and converts its UTF-16 result to
// QString.
QString NumberText(double value)
{
    return QString::fromStdU16String(XlsValueText::NumberText(value));
}

} // namespace XlsCellText
