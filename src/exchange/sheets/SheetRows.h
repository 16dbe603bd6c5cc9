// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/sheets/SheetGoodsRow.h"

#include <QList>
#include <QString>

// The goods rows of a worksheet as its reader finds them, in sheet rows and
// columns counted from 1: C the barcode, D the name, E the department, F the
// price, G the font when row 1 heads it as this program's exports do. Rows
// after the last goods item are not kept.
class SheetRows final
{
public:
    // Sheet row r fills goods item r - 1.
    static qint64 LastGoodsSheetRow();
    static bool IsGoodsRow(qint64 sheetRow)
    {
        return sheetRow >= 2 && sheetRow <= LastGoodsSheetRow();
    }

    // The goods cell of a row and column that holds a value, or nothing for
    // the cells that are not read; the heading of the font column is read. A
    // goods row counts as used.
    QString* Cell(qint64 sheetRow, qint64 column);
    SheetGoodsRow* Row(qint64 sheetRow);
    // A row with a value in any column counts as used.
    void MarkUsed(qint64 sheetRow);

    // The rows from sheet row 2 to the last used one; the fonts only under
    // the font column's heading.
    QList<SheetGoodsRow> TakeRows();

private:
    QList<SheetGoodsRow> m_rows;
    QString m_fontHeading;
};
