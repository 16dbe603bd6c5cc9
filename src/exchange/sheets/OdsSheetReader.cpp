// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/OdsSheetReader.h"

#include "exchange/sheets/SheetCellText.h"
#include "exchange/sheets/SheetRows.h"
#include "exchange/sheets/XmlPartReader.h"
#include "exchange/sheets/ZipPackage.h"
#include "exchange/xls/CellTextLimit.h"
#include "params/GoodsSchema.h"

#include <QDateTime>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace OdsSheetReader {

namespace {

// No document of 6000 goods rows comes near this; a content part that
// inflates beyond it is refused, and the table is not read after its goods
// rows.
constexpr qint64 kMaxPartBytes = 48 * 1024 * 1024;
// A repeated row or cell is counted, never copied beyond the goods rows.
constexpr qint64 kMaxRepeat = 1 << 20;
constexpr qint64 kReadCharacters = qint64(CellTextLimit::kReadCharacters);

const QString kContentPath = u"content.xml"_s;
constexpr QStringView kOfficeNamespace = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView kTableNamespace = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView kTextNamespace = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";

bool isElement(const QXmlStreamReader& xml, QStringView namespaceUri, QStringView name)
{
    return xml.namespaceUri() == namespaceUri && xml.name() == name;
}

qint64 repeatOf(QStringView text)
{
    bool isNumber = false;
    const qint64 count = text.toLongLong(&isNumber);
    return isNumber && count > 0 ? std::min(count, kMaxRepeat) : 1;
}

// The text a cell shows: its paragraphs one a line, with the spaces, tabs and
// line breaks they mark; notes attached to the cell left out. Cut one character
// beyond what the import keeps, however many characters the marks stand for.
QString readCellText(XmlPartReader& reader)
{
    QString text;
    const auto append = [&text](qint64 count, QChar character) {
        text += QString(std::min(count, kReadCharacters - text.size()), character);
    };
    int depth = 1;
    int paragraphs = 0;
    int noteDepth = 0;
    while (depth > 0 && reader.ReadNext()) {
        const QXmlStreamReader& xml = reader.Xml();
        if (xml.isStartElement()) {
            ++depth;
            if (noteDepth > 0 || isElement(xml, kOfficeNamespace, u"annotation")) {
                ++noteDepth;
            } else if (xml.namespaceUri() == kTextNamespace) {
                if (xml.name() == u"p" && paragraphs++ > 0)
                    append(1, u'\n');
                else if (xml.name() == u"s")
                    append(repeatOf(reader.Attribute(kTextNamespace, u"c")), u' ');
                else if (xml.name() == u"tab")
                    append(1, u'\t');
                else if (xml.name() == u"line-break")
                    append(1, u'\n');
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (noteDepth > 0)
                --noteDepth;
        } else if (noteDepth == 0 && depth > 1 && xml.isCharacters()) {
            // Inside a paragraph; the layout between paragraphs is not text.
            reader.AppendText(text);
        }
    }
    return text;
}

// A date value ("2024-02-01", "2024-02-01T10:30:00") in the one text the
// imports give a date in every format; without a valid one, the text shown.
QString dateText(const QString& dateValue, const QString& shown)
{
    const QDateTime dateTime = QDateTime::fromString(dateValue, Qt::ISODate);
    if (dateTime.isValid() && dateValue.contains(u'T'))
        return dateTime.toString(u"dd.MM.yyyy HH:mm:ss"_s);
    const QDate date = QDate::fromString(dateValue, Qt::ISODate);
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : shown;
}

// One cell's value as the goods import takes it; nothing for an empty cell.
std::optional<QString> readCell(XmlPartReader& reader)
{
    const QStringView type = reader.Attribute(kOfficeNamespace, u"value-type");
    const QString value = reader.Attribute(kOfficeNamespace, u"value").toString();
    const QString booleanValue = reader.Attribute(kOfficeNamespace, u"boolean-value").toString();
    const QString dateValue = reader.Attribute(kOfficeNamespace, u"date-value").toString();
    const QString typeText = type.toString();
    const QString shown = readCellText(reader);
    if (typeText == u"float" || typeText == u"percentage" || typeText == u"currency")
        return SheetCellText::NumberText(value);
    if (typeText == u"boolean")
        return SheetCellText::BooleanText(booleanValue == u"true");
    if (typeText == u"date")
        return dateText(dateValue, shown);
    if (typeText.isEmpty() && shown.isEmpty())
        return std::nullopt;
    return shown;
}

class Document final
{
public:
    explicit Document(QByteArrayView bytes) : m_package(bytes) {}

    std::optional<QList<SheetGoodsRow>> Read(QString& error);

private:
    // False when the table ended or reading failed.
    bool readRow(XmlPartReader& reader, qint64& sheetRow);

    ZipPackage m_package;
    SheetRows m_rows;
};

bool Document::readRow(XmlPartReader& reader, qint64& sheetRow)
{
    const qint64 repeat = repeatOf(reader.Attribute(kTableNamespace, u"number-rows-repeated"));
    // The values of columns C to G.
    constexpr qint64 kFirst = GoodsSchema::kFirstValueColumn;
    constexpr qint64 kLast = GoodsSchema::SheetColumn::Font;
    std::array<QString, kLast - kFirst + 1> values;
    bool used = false;
    qint64 column = 1;
    while (reader.ReadNext()) {
        const QXmlStreamReader& xml = reader.Xml();
        if (xml.isEndElement() && isElement(xml, kTableNamespace, u"table-row"))
            break;
        if (!xml.isStartElement() || xml.namespaceUri() != kTableNamespace ||
            (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell"))
            continue;
        const qint64 cells =
            repeatOf(reader.Attribute(kTableNamespace, u"number-columns-repeated"));
        const std::optional<QString> value = readCell(reader);
        if (value) {
            used = true;
            for (qint64 at = std::max(column, kFirst); at < column + cells && at <= kLast; ++at)
                values[size_t(at - kFirst)] = *value;
        }
        column += cells;
    }
    if (used) {
        const qint64 last = std::min(sheetRow + repeat - 1, SheetRows::LastGoodsSheetRow());
        for (qint64 at = sheetRow; at <= last; ++at) {
            m_rows.MarkUsed(at);
            for (qint64 column = kFirst; column <= kLast; ++column) {
                QString* cell = m_rows.Cell(at, column);
                if (cell && !values[size_t(column - kFirst)].isEmpty())
                    *cell = values[size_t(column - kFirst)];
            }
        }
    }
    sheetRow += repeat;
    return !reader.Xml().hasError();
}

std::optional<QList<SheetGoodsRow>> Document::Read(QString& error)
{
    if (!m_package.IsOpen()) {
        error = u"файл не является документом OpenDocument (*.ods): архив ZIP повреждён или "
                u"неполон"_s;
        return std::nullopt;
    }
    XmlPartReader reader(m_package, kContentPath, kMaxPartBytes);
    bool inTable = false;
    qint64 sheetRow = 1;
    while (reader.ReadNext()) {
        const QXmlStreamReader& xml = reader.Xml();
        if (!inTable) {
            inTable = xml.isStartElement() && isElement(xml, kTableNamespace, u"table");
            continue;
        }
        if (xml.isEndElement() && isElement(xml, kTableNamespace, u"table"))
            return m_rows.TakeRows();
        if (xml.isStartElement() && isElement(xml, kTableNamespace, u"table-row")) {
            if (!readRow(reader, sheetRow))
                break;
            if (sheetRow > SheetRows::LastGoodsSheetRow())
                return m_rows.TakeRows();
        }
    }
    error = reader.ErrorString();
    if (error.isEmpty())
        error = u"в документе нет листов"_s;
    return std::nullopt;
}

} // namespace

std::optional<QList<SheetGoodsRow>> ReadGoodsRows(QByteArrayView bytes, QString& error)
{
    Document document(bytes);
    return document.Read(error);
}

} // namespace OdsSheetReader
