// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/XlsGoodsRow.h"

#include <QList>
#include <QString>

// The goods rows of a worksheet as its reader finds them, in sheet rows and
// columns counted from 1: C the barcode, D the name, E the department, F the
// price. Rows after the last goods item are not kept.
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
    // the columns that are not read. The row counts as used.
    QString* Cell(qint64 sheetRow, qint64 column);
    // A row with a value in any column counts as used.
    void MarkUsed(qint64 sheetRow);
    void SetRow(qint64 sheetRow, const XlsGoodsRow& row);

    // The rows from sheet row 2 to the last used one.
    QList<XlsGoodsRow> TakeRows() { return std::move(m_rows); }

private:
    QList<XlsGoodsRow> m_rows;
};
