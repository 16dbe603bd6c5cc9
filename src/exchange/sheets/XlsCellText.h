// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The texts of the workbook reader's cells for the rest of the import, which
// keeps its texts as QString.
namespace XlsCellText {

// The general decimal form of a number as the workbook reader writes it: up
// to 15 significant digits, whole numbers without a decimal part, an exponent
// only for very large or small values.
QString NumberText(double value);

} // namespace XlsCellText
