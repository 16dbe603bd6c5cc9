// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsCellText.h"

#include "exchange/XlsValueText.h"

namespace XlsCellText {

QString NumberText(double value)
{
    // XlsValueText works out the digits as UTF-16; only the string type changes here.
    return QString::fromStdU16String(XlsValueText::NumberText(value));
}

} // namespace XlsCellText
