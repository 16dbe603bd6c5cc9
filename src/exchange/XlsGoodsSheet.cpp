#include "exchange/XlsGoodsSheet.h"

#include "exchange/GoodsGrid.h"

XlsGoodsSheet::XlsGoodsSheet(NumberFormats formats) : m_formats(std::move(formats))
{
    // Room for the most rows and texts kept, so that they are never moved
    // while they grow; only the part used is ever touched.
    m_rows.reserve(GoodsGrid::kItemCount);
    m_texts.reserve(qsizetype(GoodsGrid::kItemCount) * ColumnCount);
}

XlsGoodsSheet::Cell& XlsGoodsSheet::cellAt(qsizetype row, Column column)
{
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    return m_rows[row][column];
}

void XlsGoodsSheet::SetText(qsizetype row, Column column, const QString& text)
{
    Cell& cell = cellAt(row, column);
    // A cell written again reuses its text's place, so the texts never
    // outnumber the cells.
    if (cell.text != kNoText)
        m_texts[cell.text].clear();
    if (text.isEmpty()) {
        cell.kind = Kind::Empty;
        return;
    }
    if (cell.text == kNoText) {
        cell.text = quint32(m_texts.size());
        m_texts.append(QString());
    }
    m_texts[cell.text] = text;
    cell.kind = Kind::Text;
}

void XlsGoodsSheet::SetNumber(qsizetype row, Column column, quint16 xf, double value)
{
    Cell& cell = cellAt(row, column);
    if (cell.text != kNoText)
        m_texts[cell.text].clear();
    cell.number = value;
    cell.xf = xf;
    cell.kind = Kind::Number;
}

void XlsGoodsSheet::Resize(qsizetype rowCount)
{
    m_rows.resize(rowCount);
}

QString XlsGoodsSheet::Text(qsizetype row, Column column) const
{
    const Cell& cell = m_rows[row][column];
    switch (cell.kind) {
    case Kind::Empty:
        break;
    case Kind::Text:
        return m_texts[cell.text];
    case Kind::Number: {
        XlsCellText::Shows shows = XlsCellText::Shows::Number;
        if (cell.xf < m_formats.xfFormats.size()) {
            const quint16 format = m_formats.xfFormats[cell.xf];
            shows = m_formats.formats.value(format, XlsCellText::ShowsOfBuiltIn(format));
        }
        return shows == XlsCellText::Shows::Number
                   ? XlsCellText::NumberText(cell.number)
                   : XlsCellText::DateText(cell.number, shows, m_formats.base1904);
    }
    }
    return QString();
}

QList<XlsGoodsRow> XlsGoodsSheet::Rows() const
{
    QList<XlsGoodsRow> rows;
    rows.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        rows.append({Text(row, Barcode), Text(row, Name), Text(row, Department), Text(row, Price)});
    return rows;
}
