// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/SheetRows.h"

#include "exchange/GoodsGrid.h"

qint64 SheetRows::LastGoodsSheetRow()
{
    // Goods item 1 stands in sheet row 2, so the last item stands one row after its own number.
    return GoodsGrid::kItemCount + 1;
}

void SheetRows::MarkUsed(qint64 sheetRow)
{
    // Sheet row 5 needs a list of four rows, as sheet row 2 is index 0.
    const qsizetype count = qsizetype(sheetRow - 1);
    if (IsGoodsRow(sheetRow) && m_rows.size() < count)
        m_rows.resize(count);
}

QString* SheetRows::Cell(qint64 sheetRow, qint64 column)
{
    if (!IsGoodsRow(sheetRow) || column < 3 || column > 6)
        return nullptr;
    // Growing comes first: it may move the rows, which also ends earlier returned pointers.
    MarkUsed(sheetRow);
    XlsGoodsRow& row = m_rows[qsizetype(sheetRow - 2)];
    switch (column) {
    case 3:
        return &row.barcode;
    case 4:
        return &row.name;
    case 5:
        return &row.department;
    default:
        return &row.price;
    }
}

void SheetRows::SetRow(qint64 sheetRow, const XlsGoodsRow& row)
{
    if (!IsGoodsRow(sheetRow))
        return;
    MarkUsed(sheetRow);
    m_rows[qsizetype(sheetRow - 2)] = row;
}
