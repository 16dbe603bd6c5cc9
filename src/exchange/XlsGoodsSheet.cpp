/*
 * Holds goods cells in compact form and writes them out as text on request. The setters add rows
 * as needed and store either a number with its cell format or a place in one common character
 * buffer. A cell's kind tells which of the two its union holds, so both have to change together.
 * Text reads a cell by that kind, and Rows does so for the whole sheet.
 */
#include "exchange/XlsGoodsSheet.h"

#include "exchange/GoodsGrid.h"

#include <algorithm>

XlsGoodsSheet::XlsGoodsSheet(NumberFormats formats) : m_formats(std::move(formats))
{
    // Room for the most rows kept, so that they are never moved while they
    // grow; only the part used is ever touched.
    m_rows.reserve(GoodsGrid::kItemCount);
}

XlsGoodsSheet::Cell& XlsGoodsSheet::cellAt(qsizetype row, Column column)
{
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    return m_rows[row][column];
}

XlsGoodsSheet::TextPlace XlsGoodsSheet::AddText(QStringView text)
{
    const TextPlace place{quint32(m_characters.size()), quint32(text.size())};
    m_characters.append(text);
    return place;
}

void XlsGoodsSheet::SetText(qsizetype row, Column column, TextPlace place)
{
    Cell& cell = cellAt(row, column);
    cell.text = place;
    cell.kind = place.length > 0 ? Kind::SharedText : Kind::Empty;
}

void XlsGoodsSheet::SetText(qsizetype row, Column column, QStringView text)
{
    Cell& cell = cellAt(row, column);
    if (text.isEmpty()) {
        cell.kind = Kind::Empty;
        return;
    }
    // A cell written again takes the place of its own last text where that is
    // long enough; a shared text stays as it is for the other cells.
    if (cell.kind == Kind::Text && cell.text.length >= text.size()) {
        std::copy(text.cbegin(), text.cend(), m_characters.begin() + cell.text.start);
        cell.text.length = quint32(text.size());
        return;
    }
    cell.text = AddText(text);
    cell.kind = Kind::Text;
}

void XlsGoodsSheet::SetNumber(qsizetype row, Column column, quint16 xf, double value)
{
    Cell& cell = cellAt(row, column);
    cell.number = value;
    cell.xf = xf;
    cell.kind = Kind::Number;
}

void XlsGoodsSheet::Resize(qsizetype rowCount)
{
    // Characters of dropped rows stay in m_characters.
    m_rows.resize(rowCount);
}

QString XlsGoodsSheet::Text(qsizetype row, Column column) const
{
    // The row must be below RowCount; it is not checked here.
    const Cell& cell = m_rows[row][column];
    switch (cell.kind) {
    case Kind::Empty:
        break;
    case Kind::Text:
    case Kind::SharedText:
        return QString(m_characters.constData() + cell.text.start, cell.text.length);
    case Kind::Number: {
        XlsCellText::Shows shows = XlsCellText::Shows::Number;
        // A cell format the workbook does not list leaves the number in its general form.
        if (cell.xf < m_formats.xfFormats.size()) {
            const quint16 format = m_formats.xfFormats[cell.xf];
            // A written-out format goes before the built-in one of the same index.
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
