// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/SheetRows.h"

#include "exchange/common/GoodsGrid.h"
#include "exchange/sheets/GoodsSheetLayout.h"

qint64 SheetRows::LastGoodsSheetRow()
{
    return GoodsGrid::kItemCount + 1;
}

void SheetRows::MarkUsed(qint64 sheetRow)
{
    const qsizetype count = qsizetype(sheetRow - 1);
    if (IsGoodsRow(sheetRow) && m_rows.size() < count)
        m_rows.resize(count);
}

SheetGoodsRow* SheetRows::Row(qint64 sheetRow)
{
    if (!IsGoodsRow(sheetRow))
        return nullptr;
    MarkUsed(sheetRow);
    return &m_rows[qsizetype(sheetRow - 2)];
}

QString* SheetRows::Cell(qint64 sheetRow, qint64 column)
{
    if (sheetRow == 1 && column == GoodsSheetLayout::kFontColumn)
        return &m_fontHeading;
    if (column < 3 || column > GoodsSheetLayout::kFontColumn)
        return nullptr;
    SheetGoodsRow* row = Row(sheetRow);
    if (!row)
        return nullptr;
    switch (column) {
    case 3:
        return &row->barcode;
    case 4:
        return &row->name;
    case 5:
        return &row->department;
    case 6:
        return &row->price;
    default:
        return &row->font;
    }
}

QList<SheetGoodsRow> SheetRows::TakeRows()
{
    if (m_fontHeading.trimmed() != GoodsSheetLayout::FontHeading()) {
        for (SheetGoodsRow& row : m_rows)
            row.font.clear();
    }
    return std::move(m_rows);
}
