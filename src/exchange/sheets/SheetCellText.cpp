// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/SheetCellText.h"

#include "exchange/sheets/XlsCellText.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace SheetCellText {

// Parses the stored text to a double and lets XlsCellText format it, so both share one number
// form; unparsable, infinite or NaN input returns untrimmed.
QString NumberText(QStringView storedText)
{
    bool isNumber = false;
    const double value = storedText.trimmed().toDouble(&isNumber);
    return isNumber && std::isfinite(value) ? XlsCellText::NumberText(value)
                                            : storedText.toString();
}

} // namespace SheetCellText
