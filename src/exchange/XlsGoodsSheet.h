#pragma once

#include "exchange/XlsCellText.h"
#include "exchange/XlsGoodsRow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>

// The goods cells of the rows a worksheet gives, held compactly: a number is
// kept as the workbook stores it and written out only when its text is asked
// for, so that the reader of a 6000-row sheet touches a fraction of the memory
// its texts would take.
class XlsGoodsSheet final
{
public:
    enum Column
    {
        Barcode,
        Name,
        Department,
        Price,
        ColumnCount
    };

    // What the workbook says about showing its numbers.
    struct NumberFormats
    {
        bool base1904 = false;
        QHash<quint16, XlsCellText::Shows> formats; // written-out number formats
        QList<quint16> xfFormats;                   // the number format of each cell format
    };

    // Where a text lies in the sheet's characters.
    struct TextPlace
    {
        quint32 start;
        quint32 length;
    };

    explicit XlsGoodsSheet(NumberFormats formats);

    // Row r is goods row r (from 0); rows before it are added empty.
    void SetText(qsizetype row, Column column, QStringView text);
    void SetNumber(qsizetype row, Column column, quint16 xf, double value);
    // A text kept once for all the cells that show it, as a shared string is.
    TextPlace AddText(QStringView text);
    void SetText(qsizetype row, Column column, TextPlace place);
    // Drops or adds empty rows at the end.
    void Resize(qsizetype rowCount);

    qsizetype RowCount() const { return m_rows.size(); }
    // The cell as the import takes it: a number in the general form or as the
    // date or time its format shows.
    QString Text(qsizetype row, Column column) const;
    QList<XlsGoodsRow> Rows() const;

private:
    enum class Kind : quint8
    {
        Empty,
        Number,
        Text,       // a text of this cell alone
        SharedText, // a text other cells show as well
    };
    struct Cell
    {
        union {
            double number = 0;
            TextPlace text;
        };
        quint16 xf = 0;
        Kind kind = Kind::Empty;
    };
    using Row = std::array<Cell, ColumnCount>;

    Cell& cellAt(qsizetype row, Column column);

    NumberFormats m_formats;
    QList<Row> m_rows;
    // The texts of all cells one after the other: far less memory than a
    // string for each.
    QString m_characters;
};
