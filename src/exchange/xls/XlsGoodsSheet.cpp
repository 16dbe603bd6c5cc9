// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsGoodsSheet.h"

#include "exchange/xls/CellTextLimit.h"
#include "params/GoodsSchema.h"

#include <algorithm>

XlsGoodsSheet::XlsGoodsSheet(NumberFormats formats) : m_formats(std::move(formats))
{
    // Room for the most rows kept, so that they are never moved while they
    // grow; only the part used is ever touched.
    m_rows.reserve(GoodsSchema::kItemCount);
}

XlsGoodsSheet::Cell& XlsGoodsSheet::cellAt(std::ptrdiff_t row, Column column)
{
    if (std::ssize(m_rows) <= row)
        m_rows.resize(std::size_t(row) + 1);
    return m_rows[std::size_t(row)][column];
}

XlsGoodsSheet::TextPlace XlsGoodsSheet::AddText(std::u16string_view text)
{
    const TextPlace place{std::uint32_t(m_characters.size()), std::uint32_t(text.size())};
    m_characters.append(text);
    return place;
}

void XlsGoodsSheet::SetText(std::ptrdiff_t row, Column column, TextPlace place)
{
    Cell& cell = cellAt(row, column);
    cell.text = place;
    cell.kind = place.length > 0 ? Kind::SharedText : Kind::Empty;
}

void XlsGoodsSheet::SetText(std::ptrdiff_t row, Column column, std::u16string_view text)
{
    Cell& cell = cellAt(row, column);
    if (text.empty()) {
        cell.kind = Kind::Empty;
        return;
    }
    // A cell written again takes the place of its own last text where that is
    // long enough; a shared text stays as it is for the other cells.
    if (cell.kind == Kind::Text && cell.text.length >= text.size()) {
        std::copy(text.cbegin(), text.cend(), m_characters.begin() + cell.text.start);
        cell.text.length = std::uint32_t(text.size());
        return;
    }
    cell.text = AddText(text);
    cell.kind = Kind::Text;
}

void XlsGoodsSheet::SetNumber(std::ptrdiff_t row, Column column, std::uint16_t xf, double value)
{
    Cell& cell = cellAt(row, column);
    cell.number = value;
    cell.xf = xf;
    cell.kind = Kind::Number;
}

void XlsGoodsSheet::Resize(std::ptrdiff_t rowCount)
{
    m_rows.resize(std::size_t(rowCount));
}

std::u16string XlsGoodsSheet::Text(std::ptrdiff_t row, Column column) const
{
    const Cell& cell = m_rows[std::size_t(row)][column];
    switch (cell.kind) {
    case Kind::Empty:
        break;
    case Kind::Text:
    case Kind::SharedText:
        // One long shared string may fill every cell: each is cut.
        return m_characters.substr(cell.text.start,
                                   std::min<std::size_t>(cell.text.length,
                                                         CellTextLimit::kReadCharacters));
    case Kind::Number: {
        XlsValueText::Shows shows = XlsValueText::Shows::Number;
        if (cell.xf < m_formats.xfFormats.size()) {
            const std::uint16_t format = m_formats.xfFormats[cell.xf];
            const auto written = m_formats.formats.find(format);
            shows = written != m_formats.formats.cend() ? written->second
                                                        : XlsValueText::ShowsOfBuiltIn(format);
        }
        return shows == XlsValueText::Shows::Number
                   ? XlsValueText::NumberText(cell.number)
                   : XlsValueText::DateText(cell.number, shows, m_formats.base1904);
    }
    }
    return std::u16string();
}
