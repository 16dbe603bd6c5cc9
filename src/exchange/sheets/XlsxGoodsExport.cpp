// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/XlsxGoodsExport.h"

#include "exchange/common/FileBytes.h"
#include "exchange/sheets/GoodsSheetLayout.h"
#include "exchange/sheets/ZipWriter.h"
#include "params/GoodsSchema.h"

#include <QHash>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace XlsxGoodsExport {

namespace {

// Widths of A to G in characters.
constexpr std::array<int, GoodsSchema::SheetColumn::Count> kColumnWidths{6, 4, 16, 48, 8, 12, 12};
// Excel stores a width with the 5 pixels of cell padding of its default font
// (7 pixels a character), in steps of 1/256.
constexpr double kWidthPadding = 182.0 / 256;

// Cell styles of the style sheet below.
constexpr char kTextStyle[] = "1";
// Like kTextStyle, a position in the cellXfs list of Styles(), counted from 0. Adding or moving an
// xf element there means changing these numbers too.
constexpr char kHeadingStyle[] = "2";

const QByteArray kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const QByteArray kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace behind the "r:" prefix, and as the beginning of every
// relationship type, to which Relationship() adds the last segment.
const QByteArray kRelationshipTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Declares the type of each part in the package. The rels parts are covered by their extension;
// the other four need an override with their exact path, so a part added or renamed in Export has
// to be changed here as well.
QByteArray ContentTypes()
{
    const QByteArray office = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    return kXmlDeclaration +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + office + "sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + office +
           "worksheet+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + office + "styles+xml\"/>"
           "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + office +
           "sharedStrings+xml\"/></Types>";
}

// The type is only the last segment, such as "styles". The target is relative to the folder of the
// part that owns the relationship: "styles.xml" listed for xl/workbook.xml means xl/styles.xml.
// The arguments are inserted without escaping and must not contain markup characters or quotes.
QByteArray Relationship(const char* id, const char* type, const char* target)
{
    return "<Relationship Id=\"" + QByteArray(id) + "\" Type=\"" + kRelationshipTypes + '/' +
           type + "\" Target=\"" + target + "\"/>";
}

QByteArray Relationships(const QByteArray& list)
{
    return kXmlDeclaration +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           list + "</Relationships>";
}

// The r:id "rId1" has to match the id of the worksheet relationship that Export writes for the
// workbook. The sheet name is converted to UTF-8, the encoding the XML declaration promises.
QByteArray Workbook()
{
    return kXmlDeclaration + "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
           kRelationshipTypes + "\"><sheets><sheet name=\"" + u"Товары"_s.toUtf8() +
           "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// Style 1: text ("@"), of every goods column; style 2: bold, of the headings.
QByteArray Styles()
{
    // Both fonts share this description, so headings differ from goods only by the added bold
    // mark. Each count attribute below states the number of elements in its list and has to follow
    // any change. The first two fills are the ones Excel reserves, and 164 is the first number
    // open to custom formats.
    const QByteArray font = "<sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>";
    return kXmlDeclaration + "<styleSheet xmlns=\"" + kMainNamespace +
           "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"@\"/></numFmts>"
           "<fonts count=\"2\"><font>" + font + "</font><font><b/>" + font + "</font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
           "</cellStyleXfs><cellXfs count=\"3\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
           "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
           "</cellStyles></styleSheet>";
}

// "_xHHHH_" in a text stands for the character HHHH; an underscore that could
// start one is escaped itself (reading it back needs no more than this).
bool MayStartEscape(QStringView text, qsizetype at)
{
    // An escape is seven characters long, so its closing underscore is at + 6 and must lie inside
    // the text. "_x0041_" in a goods name is written as "_x005F_x0041_" and so reads back as
    // typed, not as "A".
    return text[at] == u'_' && at + 6 < text.size() && text[at + 1] == u'x' && text[at + 6] == u'_';
}

// A text as the content of an element: markup escaped, the characters XML
// cannot carry as "_xHHHH_", and an underscore that would start such an
// escape escaped itself so that the text reads back unchanged.
QByteArray StringItem(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        // Tab and line feed can stand in XML as they are. A carriage return is escaped too,
        // because an XML parser would turn it into a line feed.
        const bool invisible = (c < u' ' && c != u'\t' && c != u'\n') || c.unicode() >= 0xFFFE;
        // Zero padding gives the fixed four digits: character 1 becomes "_x0001_". This test comes
        // before the markup tests, but it does not overlap with them.
        if (invisible || MayStartEscape(text, at))
            escaped += u"_x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
        else if (c == u'&')
            escaped += u"&amp;"_s;
        else if (c == u'<')
            escaped += u"&lt;"_s;
        else if (c == u'>')
            escaped += u"&gt;"_s;
        else
            escaped += c;
    }
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    // Without xml:space="preserve" a spreadsheet may drop blanks at either end of the text. The
    // original text is tested, before escaping.
    const bool keepSpaces = !text.isEmpty() && (isSpace(text.front()) || isSpace(text.back()));
    return (keepSpaces ? "<si><t xml:space=\"preserve\">" : "<si><t>") + escaped.toUtf8() +
           "</t></si>";
}

// The sheet and its shared strings: the headings in bold, the goods as text.
class SheetBuilder final
{
public:
    // Rows must be added in ascending order, because their XML is appended as it comes and the
    // last one added sets the sheet's dimension. Empty cells are left out, and a row with no
    // filled cell is not written at all, so unused goods items take no space.
    void AddRow(int row, const QStringList& cells, const char* style)
    {
        QByteArray cellXml;
        const QByteArray rowNumber = QByteArray::number(row);
        for (int column = 0; column < cells.size(); ++column) {
            if (cells[column].isEmpty())
                continue;
            // The reference has a single column letter, which limits a row to 26 cells: column 2
            // in row 5 is "C5". With t="s" the value is not the text but its index among the
            // shared strings.
            cellXml += "<c r=\"" + QByteArray(1, char('A' + column)) + rowNumber + "\" s=\"" +
                       style + "\" t=\"s\"><v>" + QByteArray::number(StringIndex(cells[column])) +
                       "</v></c>";
        }
        if (cellXml.isEmpty())
            return;
        m_rows += "<row r=\"" + rowNumber +
                  "\" spans=\"1:" + QByteArray::number(GoodsSchema::SheetColumn::Count) + "\">" +
                  cellXml + "</row>";
        // Set only for rows that were written, so the dimension ends at the last row with content.
        m_lastRow = row;
    }

    QByteArray Sheet() const
    {
        QByteArray columns;
        for (int column = 0; column < GoodsSchema::SheetColumn::Count; ++column) {
            const QByteArray number = QByteArray::number(column + 1);
            // A width of 16 characters is stored as 16.7109375, which ten significant digits hold
            // exactly. The text style on the whole column also covers the cells that were left
            // out, so a barcode typed into one later keeps its leading zeros.
            columns += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" +
                       QByteArray::number(kColumnWidths[column] + kWidthPadding, 'g', 10) +
                       "\" style=\"" + kTextStyle + "\" customWidth=\"1\"/>";
        }
        // Seven columns give 'G'.
        const char lastColumn = char('A' + GoodsSchema::SheetColumn::Count - 1);
        return kXmlDeclaration + "<worksheet xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
               kRelationshipTypes + "\"><dimension ref=\"A1:" + lastColumn +
               QByteArray::number(m_lastRow) +
               "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
               "<sheetFormatPr defaultRowHeight=\"15\"/><cols>" + columns + "</cols><sheetData>" +
               m_rows + "</sheetData></worksheet>";
    }

    QByteArray SharedStrings() const
    {
        // count is the number of cells that refer to a string, uniqueCount the number of different
        // strings. Both are final only after the last AddRow.
        return kXmlDeclaration + "<sst xmlns=\"" + kMainNamespace + "\" count=\"" +
               QByteArray::number(m_stringCount) + "\" uniqueCount=\"" +
               QByteArray::number(m_indexes.size()) + "\">" + m_strings + "</sst>";
    }

private:
    // Gives equal texts one shared index. Adding "1", "2", "1" returns 0, 1, 0 and leaves a count
    // of 3 with 2 unique strings. The index is also the item's position in m_strings, so the two
    // must grow together.
    qsizetype StringIndex(const QString& text)
    {
        ++m_stringCount;
        const auto found = m_indexes.constFind(text);
        if (found != m_indexes.cend())
            return *found;
        const qsizetype index = m_indexes.size();
        m_indexes.insert(text, index);
        m_strings += StringItem(text);
        return index;
    }

    // Finished row elements, in the order they were added.
    QByteArray m_rows;
    // Starts at 1 so that the dimension is a valid range even with no rows.
    int m_lastRow = 1;
    // The index of each text already in m_strings.
    QHash<QString, qsizetype> m_indexes;
    // The string items in index order.
    QByteArray m_strings;
    // Every use of a string, repeats included.
    qsizetype m_stringCount = 0;
};

} // namespace

// Builds the whole workbook in memory before the file is touched. The rows go into the builder
// first, since adding them also collects the shared strings; then the parts are packed, and only a
// complete package is written out.
ExchangeResult Export(const StringGridModel& goods, const QString& fileName)
{
    SheetBuilder sheet;
    sheet.AddRow(1, GoodsSheetLayout::Headings(), kHeadingStyle);
    // Row 1 holds the headings, so item 1 goes to row 2 and item 6000 to row 6001.
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item)
        sheet.AddRow(item + 1, GoodsSheetLayout::ItemCells(goods, item), kTextStyle);

    ZipWriter package;
    // The chain stops at the first part that cannot be added. The paths here have to agree with
    // ContentTypes() and with the relationship targets.
    const bool built =
        package.AddPart("[Content_Types].xml", ContentTypes()) &&
        package.AddPart("_rels/.rels",
                        Relationships(Relationship("rId1", "officeDocument", "xl/workbook.xml"))) &&
        package.AddPart("xl/workbook.xml", Workbook()) &&
        package.AddPart("xl/_rels/workbook.xml.rels",
                        Relationships(Relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                      Relationship("rId2", "styles", "styles.xml") +
                                      Relationship("rId3", "sharedStrings", "sharedStrings.xml"))) &&
        package.AddPart("xl/styles.xml", Styles()) &&
        package.AddPart("xl/worksheets/sheet1.xml", sheet.Sheet()) &&
        package.AddPart("xl/sharedStrings.xml", sheet.SharedStrings());
    if (!built)
        return ExchangeResult::Failure(
            FileBytes::WriteFailedMessage(fileName, u"не удалось создать книгу"_s));
    QString error;
    // An existing file is still untouched if building failed above; from here on the error text
    // comes from the write itself.
    if (!FileBytes::Write(fileName, package.Finish(), error))
        return ExchangeResult::Failure(error);
    return ExchangeResult::Success(u"Файл успешно сохранен!"_s);
}

} // namespace XlsxGoodsExport
