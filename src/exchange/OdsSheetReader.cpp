// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/OdsSheetReader.h"

#include "exchange/SheetCellText.h"
#include "exchange/SheetRows.h"
#include "exchange/XmlPartReader.h"
#include "exchange/ZipPackage.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace OdsSheetReader {

namespace {

// No document of 6000 goods rows comes near this; a content part that
// inflates beyond it is refused, and the table is not read after its goods
// rows.
constexpr qint64 kMaxPartBytes = 48 * 1024 * 1024;
// A repeated row or cell is counted, never copied beyond the goods rows.
constexpr qint64 kMaxRepeat = 1 << 20;
constexpr qint64 kMaxSpaces = 1000;

const QString kContentPath = u"content.xml"_s;
constexpr QStringView kOfficeNamespace = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView kTableNamespace = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView kTextNamespace = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// Compares the namespace URI and not the prefix, since a document is free to bind any prefix to
// it.
bool isElement(const QXmlStreamReader& xml, QStringView namespaceUri, QStringView name)
{
    return xml.namespaceUri() == namespaceUri && xml.name() == name;
}

// A missing, unreadable, zero or negative count means once; larger counts stop at kMaxRepeat,
// which keeps the row and column sums far from overflow.
qint64 repeatOf(QStringView text)
{
    bool isNumber = false;
    const qint64 count = text.toLongLong(&isNumber);
    return isNumber && count > 0 ? std::min(count, kMaxRepeat) : 1;
}

// The text a cell shows: its paragraphs one a line, with the spaces, tabs and
// line breaks they mark; notes attached to the cell left out.
QString readCellText(XmlPartReader& reader)
{
    // The reader stands on the cell's start tag, hence depth 1. The loop ends on the matching end
    // tag, so the whole cell is consumed and the caller goes on with the next one.
    QString text;
    int depth = 1;
    int paragraphs = 0;
    int noteDepth = 0;
    while (depth > 0 && reader.ReadNext()) {
        const QXmlStreamReader& xml = reader.Xml();
        if (xml.isStartElement()) {
            ++depth;
            // Once inside a note, each nested start tag raises noteDepth and each end tag lowers
            // it, so it returns to 0 exactly at the note's own end tag.
            if (noteDepth > 0 || isElement(xml, kOfficeNamespace, u"annotation")) {
                ++noteDepth;
            } else if (xml.namespaceUri() == kTextNamespace) {
                // The line break goes before the second and later paragraphs, so a cell with one
                // paragraph gets none.
                if (xml.name() == u"p" && paragraphs++ > 0)
                    text += u'\n';
                else if (xml.name() == u"s")
                    text += QString(
                        std::min(repeatOf(reader.Attribute(kTextNamespace, u"c")), kMaxSpaces),
                        u' ');
                else if (xml.name() == u"tab")
                    text += u'\t';
                else if (xml.name() == u"line-break")
                    text += u'\n';
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (noteDepth > 0)
                --noteDepth;
        } else if (noteDepth == 0 && depth > 1 && xml.isCharacters()) {
            // Inside a paragraph; the layout between paragraphs is not text.
            text += xml.text();
        }
    }
    return text;
}

// One cell's value as the goods import takes it; nothing for an empty cell.
std::optional<QString> readCell(XmlPartReader& reader)
{
    // The attributes are copied into strings before readCellText moves the reader on, because
    // views into the current element do not outlive that step.
    const QStringView type = reader.Attribute(kOfficeNamespace, u"value-type");
    const QString value = reader.Attribute(kOfficeNamespace, u"value").toString();
    const QString booleanValue = reader.Attribute(kOfficeNamespace, u"boolean-value").toString();
    const QString dateValue = reader.Attribute(kOfficeNamespace, u"date-value").toString();
    const QString typeText = type.toString();
    const QString shown = readCellText(reader);
    // Numbers come from the stored value and not from the shown text: a cell displayed as "1
    // 234,50" passes its stored 1234.5 to NumberText, free of grouping and currency signs.
    if (typeText == u"float" || typeText == u"percentage" || typeText == u"currency")
        return SheetCellText::NumberText(value);
    if (typeText == u"boolean")
        return SheetCellText::BooleanText(booleanValue == u"true");
    // A date is taken as the document displays it; the stored date-value only stands in when the
    // cell has no text.
    if (typeText == u"date" && shown.isEmpty())
        return dateValue;
    // Only a cell with neither type nor text counts as empty. A typed cell with empty text still
    // returns a string and so marks its row as used.
    if (typeText.isEmpty() && shown.isEmpty())
        return std::nullopt;
    return shown;
}

// Reads the first table of one document. Read finds the table and its rows, readRow fills m_rows,
// and TakeRows hands the result over at the end.
class Document final
{
public:
    explicit Document(QByteArrayView bytes) : m_package(bytes) {}

    std::optional<QList<XlsGoodsRow>> Read(QString& error);

private:
    // False when the table ended or reading failed.
    bool readRow(XmlPartReader& reader, qint64& sheetRow);

    ZipPackage m_package;
    SheetRows m_rows;
};

bool Document::readRow(XmlPartReader& reader, qint64& sheetRow)
{
    // Has to be read now: the loop below moves the reader past the row's start tag, which carries
    // this attribute.
    const qint64 repeat = repeatOf(reader.Attribute(kTableNamespace, u"number-rows-repeated"));
    XlsGoodsRow row;
    bool used = false;
    qint64 column = 1;
    while (reader.ReadNext()) {
        const QXmlStreamReader& xml = reader.Xml();
        if (xml.isEndElement() && isElement(xml, kTableNamespace, u"table-row"))
            break;
        // Cells covered by a merged neighbour are counted as well, otherwise the cells after them
        // would slide to the left.
        if (!xml.isStartElement() || xml.namespaceUri() != kTableNamespace ||
            (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell"))
            continue;
        const qint64 cells =
            repeatOf(reader.Attribute(kTableNamespace, u"number-columns-repeated"));
        const std::optional<QString> value = readCell(reader);
        if (value) {
            used = true;
            // Columns count from 1, and only C to F (3 to 6) are kept. A value at column 2
            // repeated 3 times covers 2 to 4, so it fills the barcode and the name.
            for (qint64 at = std::max<qint64>(column, 3); at < column + cells && at <= 6; ++at) {
                QString* cell = at == 3   ? &row.barcode
                                : at == 4 ? &row.name
                                : at == 5 ? &row.department
                                          : &row.price;
                *cell = *value;
            }
        }
        column += cells;
    }
    // A row without values is not stored but still counts below, so the rows after a gap keep
    // their sheet numbers.
    if (used) {
        // The copies stop at the last goods row, however many repeats the document states. At
        // sheet row 10 with 3 repeats, rows 10 to 12 are set and the next row is 13.
        const qint64 last = std::min(sheetRow + repeat - 1, SheetRows::LastGoodsSheetRow());
        for (qint64 at = sheetRow; at <= last; ++at)
            m_rows.SetRow(at, row);
    }
    sheetRow += repeat;
    // On an error Read gives up the whole result, including the rows stored so far.
    return !reader.Xml().hasError();
}

std::optional<QList<XlsGoodsRow>> Document::Read(QString& error)
{
    if (!m_package.IsOpen()) {
        error = u"файл не является документом OpenDocument (*.ods): архив ZIP повреждён или "
                u"неполон"_s;
        return std::nullopt;
    }
    // The size limit goes to the reader with the part, so it holds for the inflated content and
    // not for the archive's size.
    XmlPartReader reader(m_package, kContentPath, kMaxPartBytes);
    bool inTable = false;
    qint64 sheetRow = 1;
    while (reader.ReadNext()) {
        const QXmlStreamReader& xml = reader.Xml();
        // Everything before the first table is skipped. Rows inside header or group elements are
        // still found, because only the row tags matter from there on.
        if (!inTable) {
            inTable = xml.isStartElement() && isElement(xml, kTableNamespace, u"table");
            continue;
        }
        if (xml.isEndElement() && isElement(xml, kTableNamespace, u"table"))
            return m_rows.TakeRows();
        if (xml.isStartElement() && isElement(xml, kTableNamespace, u"table-row")) {
            if (!readRow(reader, sheetRow))
                break;
            // Leaving here spares the parsing of everything after the goods rows, such as a long
            // run of empty filler rows or further tables.
            if (sheetRow > SheetRows::LastGoodsSheetRow())
                return m_rows.TakeRows();
        }
    }
    // With no error from the reader, the document simply ended before a table began.
    error = reader.ErrorString();
    if (error.isEmpty())
        error = u"в документе нет листов"_s;
    return std::nullopt;
}

} // namespace

std::optional<QList<XlsGoodsRow>> ReadGoodsRows(QByteArrayView bytes, QString& error)
{
    Document document(bytes);
    return document.Read(error);
}

} // namespace OdsSheetReader
