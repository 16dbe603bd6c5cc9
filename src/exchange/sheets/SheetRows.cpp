// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/SheetRows.h"

#include "exchange/sheets/GoodsSheetLayout.h"
#include "params/GoodsSchema.h"

// Collects cells in whatever order a reader meets them, growing the row list to the highest row
// used and leaving skipped rows blank. Fonts are kept provisionally until TakeRows can judge the
// heading.
qint64 SheetRows::LastGoodsSheetRow()
{
    return GoodsSchema::kLastItemSheetRow;
}

void SheetRows::MarkUsed(qint64 sheetRow)
{
    // Sheet row 5 needs four entries, for rows 2 to 5.
    const qsizetype count = qsizetype(sheetRow - 1);
    if (IsGoodsRow(sheetRow) && m_rows.size() < count)
        m_rows.resize(count);
}

SheetGoodsRow* SheetRows::Row(qint64 sheetRow)
{
    if (!IsGoodsRow(sheetRow))
        return nullptr;
    MarkUsed(sheetRow);
    // The pointer holds only until the list next grows, which may move the rows.
    return &m_rows[qsizetype(sheetRow - 2)];
}

QString* SheetRows::Cell(qint64 sheetRow, qint64 column)
{
    using namespace GoodsSchema;
    // Tested before Row(), which refuses row 1.
    if (sheetRow == 1 && column == SheetColumn::Font)
        return &m_fontHeading;
    if (column < kFirstValueColumn || column > SheetColumn::Font)
        return nullptr;
    SheetGoodsRow* row = Row(sheetRow);
    if (!row)
        return nullptr;
    switch (column) {
    case SheetColumn::Barcode:
        return &row->barcode;
    case SheetColumn::Name:
        return &row->name;
    case SheetColumn::Department:
        return &row->department;
    case SheetColumn::Price:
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
    // Moves the rows out, so this is the last call on a collector.
    return std::move(m_rows);
}
