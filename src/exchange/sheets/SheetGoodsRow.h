// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The cells of one sheet row that the goods import takes, as texts: C the
// barcode, D the name, E the department, F the price as the cell holds it, and
// G the font where the file has this program's own font column.
struct SheetGoodsRow final
{
    QString barcode;
    QString name;
    QString department;
    QString price;
    QString font = {};
    // The price cell holds a formula whose result the file does not store.
    bool priceFormulaWithoutResult = false;

    bool operator==(const SheetGoodsRow&) const = default;
};
