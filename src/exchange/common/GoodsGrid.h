// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class StringGridModel;

// The goods grid SGBase as every import starts it (see params/GoodsSchema.h).
namespace GoodsGrid {

// Before an import fills it: every item gets an empty name, the narrow font, an
// empty barcode, price "0.00" and department "0". Column 0 is not touched.
void Reset(StringGridModel& goods);

} // namespace GoodsGrid
