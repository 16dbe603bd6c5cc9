// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/XlsxSheetReader.h"

#include "exchange/sheets/SheetCellText.h"
#include "exchange/sheets/SheetRows.h"
#include "exchange/sheets/XmlPartReader.h"
#include "exchange/sheets/ZipPackage.h"
#include "exchange/xls/XlsValueText.h"
#include "params/GoodsSchema.h"

#include <QHash>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace XlsxSheetReader {

namespace {

// No part of a workbook of 6000 goods rows comes near this; a part that
// inflates beyond it is refused, and a sheet is not read after its goods rows.
constexpr qint64 kMaxPartBytes = 48 * 1024 * 1024;

// These two parts are opened by fixed names; the sheet, styles and shared strings are then located
// through the relationships.
const QString kWorkbookPath = u"xl/workbook.xml"_s;
const QString kWorkbookRelationsPath = u"xl/_rels/workbook.xml.rels"_s;

// Texts of the workbook escape characters that XML cannot hold as _xHHHH_.
QString unescaped(const QString& text)
{
    // Most texts contain no escape and are returned without a copy loop.
    if (!text.contains(u"_x"))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'_' && at + 6 < text.size() && text[at + 1] == u'x' &&
            text[at + 6] == u'_') {
            bool isHex = false;
            // When the four characters are not a hexadecimal number, the underscore is kept as
            // ordinary text and the scan goes on with the next character.
            const ushort code = QStringView(text).sliced(at + 2, 4).toUShort(&isHex, 16);
            if (isHex) {
                result += QChar(code);
                // Together with the loop's own step this passes all seven characters, so "_x0041_"
                // yields "A". The result is not scanned again: "_x005F_x0041_" yields "_x0041_".
                at += 6;
                continue;
            }
        }
        result += text[at];
    }
    return result;
}

// The text of a string item (<si>, <is>): its <t> elements, runs included,
// without the phonetic hints.
QString readStringItem(XmlPartReader& reader)
{
    QString text;
    // The reader already stands on the item's start tag, so that element counts as open. The loop
    // ends once its end tag has been consumed, or early on damage, which the caller has to find
    // out from the reader.
    int depth = 1;
    int phoneticDepth = 0;
    bool inText = false;
    while (depth > 0 && reader.ReadNext()) {
        const QXmlStreamReader& xml = reader.Xml();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh")
                ++phoneticDepth;
            // Only characters directly inside a <t> count; blanks between elements are ignored.
            inText = xml.name() == u"t";
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                --phoneticDepth;
            inText = false;
        } else if (inText && phoneticDepth == 0 && xml.isCharacters()) {
            // Adds to the text, because an item may have several runs and the parser may deliver
            // one text in pieces.
            reader.AppendText(text);
        }
    }
    // Done on the joined text, so an escape divided between pieces is still recognised.
    return unescaped(text);
}

// Resolves a relationship target to a path inside the package. From "xl", "worksheets/sheet1.xml"
// becomes "xl/worksheets/sheet1.xml", "../a.xml" becomes "a.xml", and "/xl/a.xml" only loses its
// slash. A ".." above the root is ignored.
QString joinedPath(const QString& folder, QStringView target)
{
    if (target.startsWith(u'/'))
        return target.sliced(1).toString();
    QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    for (const QStringView part : target.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u".") {
            parts.append(part.toString());
        }
    }
    return parts.join(u'/');
}

// Columns "A" to "XFD" from 1; 0 for anything else.
qint64 columnOf(QStringView reference)
{
    qint64 column = 0;
    for (const QChar character : reference) {
        const char16_t letter = QChar::toUpper(character.unicode());
        // Stops at the row number, so "C5" gives 3. A reference without leading letters gives 0.
        if (letter < u'A' || letter > u'Z')
            break;
        // Letters count from 1, not 0: "AB" is 1 * 26 + 2 = 28, and "XFD" is 16384.
        column = column * 26 + (letter - u'A' + 1);
        // Checked at every letter, so a long run of letters cannot overflow the number.
        if (column > 16384)
            return 0;
    }
    return column;
}

// A missing or malformed number becomes 0. Callers rely on this: a row number of 0 means not
// numbered, and a cell without a style takes style 0.
qint64 numberOf(QStringView text)
{
    bool isNumber = false;
    const qint64 value = text.toLongLong(&isNumber);
    return isNumber ? value : 0;
}

// Reads one workbook in steps that pass their results on through the members: sheet ids, then part
// paths, cell styles, goods cells and finally the shared strings. A step that fails sets m_error
// and returns false. The members accumulate, so an object serves for one Read.
class Workbook final
{
public:
    explicit Workbook(QByteArrayView bytes) : m_package(bytes) {}

    std::optional<QList<SheetGoodsRow>> Read(QString& error);

private:
    // A goods cell that takes a shared string, filled once the strings are read.
    struct PendingString
    {
        // Row and column are counted from 1 as in the sheet, the string index from 0.
        qint64 sheetRow;
        qint64 column;
        qint64 index;
    };

    bool readWorkbook();
    bool readRelations();
    bool readStyles();
    bool readSheet();
    bool readSharedStrings();
    void readCell(XmlPartReader& sheet, qint64 sheetRow, qint64 column);
    bool failed(const XmlPartReader& reader);

    ZipPackage m_package;
    // Empty as long as nothing failed; readSheet relies on that to notice a bad cell.
    QString m_error;
    QList<QString> m_sheetIds; // in the workbook's order
    QString m_sheetPath;
    // This path and the styles path are defaults, used when no relationship names the part.
    QString m_sharedStringsPath = u"xl/sharedStrings.xml"_s;
    QString m_stylesPath = u"xl/styles.xml"_s;
    // Selects the date system in which the workbook counts its days.
    bool m_from1904 = false;
    QList<XlsValueText::Shows> m_styleShows; // per cell style
    SheetRows m_rows;
    QList<PendingString> m_pendingStrings;
};

// Always returns false, so that a step can end with "return failed(reader)". If the reader has no
// reason to give, for instance when an expected end tag never came, a general one is used.
bool Workbook::failed(const XmlPartReader& reader)
{
    m_error = reader.ErrorString();
    if (m_error.isEmpty())
        m_error = u"часть книги повреждена"_s;
    return false;
}

bool Workbook::readWorkbook()
{
    XmlPartReader reader(m_package, kWorkbookPath, kMaxPartBytes);
    while (reader.ReadNext()) {
        if (reader.IsStart(u"workbookPr")) {
            const QStringView date1904 = reader.Attribute(u"date1904");
            m_from1904 = date1904 == u"1" || date1904 == u"true";
        } else if (reader.IsStart(u"sheet")) {
            for (const QXmlStreamAttribute& attribute : reader.Xml().attributes()) {
                // The relationship id is the attribute "id" in a namespace. Testing for any
                // namespace, not for the "r:" prefix, accepts files that chose another prefix.
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    m_sheetIds.append(attribute.value().toString());
            }
        } else if (reader.IsEnd(u"sheets")) {
            if (!m_sheetIds.isEmpty())
                return true;
            m_error = u"в книге нет листов"_s;
            return false;
        }
    }
    return failed(reader);
}

// The goods are on the first worksheet; chart, macro and dialog sheets before
// it are passed over.
bool Workbook::readRelations()
{
    XmlPartReader reader(m_package, kWorkbookRelationsPath, kMaxPartBytes);
    QHash<QString, QString> worksheetPaths; // by relationship id
    while (reader.ReadNext()) {
        if (reader.IsStart(u"Relationship")) {
            const QStringView type = reader.Attribute(u"Type");
            const QString target = joinedPath(u"xl"_s, reader.Attribute(u"Target"));
            // Only the last segment of the type is compared, so the namespace in front of it may
            // differ.
            if (type.endsWith(u"/worksheet"))
                worksheetPaths.insert(reader.Attribute(u"Id").toString(), target);
            else if (type.endsWith(u"/sharedStrings"))
                m_sharedStringsPath = target;
            else if (type.endsWith(u"/styles"))
                m_stylesPath = target;
        } else if (reader.IsEnd(u"Relationships")) {
            // Decided at the end of the list because relationships may come in any order; the
            // order of the sheets is that of m_sheetIds. An id that belongs to no worksheet gives
            // an empty path and is skipped.
            for (const QString& id : std::as_const(m_sheetIds)) {
                m_sheetPath = worksheetPaths.value(id);
                if (!m_sheetPath.isEmpty())
                    return true;
            }
            m_error = u"в книге нет рабочих листов, только диаграммы или макросы"_s;
            return false;
        }
    }
    return failed(reader);
}

bool Workbook::readStyles()
{
    XmlPartReader reader(m_package, m_stylesPath, kMaxPartBytes);
    if (!reader.Found())
        return true; // every cell in the General format
    QHash<int, XlsValueText::Shows> formats;
    bool inCellFormats = false;
    while (reader.ReadNext()) {
        if (reader.IsStart(u"numFmt")) {
            const QString code = reader.Attribute(u"formatCode").toString();
            formats.insert(int(numberOf(reader.Attribute(u"numFmtId"))),
                           XlsValueText::ShowsOfFormat(code.toStdU16String()));
        } else if (reader.IsStart(u"cellXfs")) {
            // Entries named xf also occur in cellStyleXfs. Only those inside cellXfs are what a
            // cell's style number refers to.
            inCellFormats = true;
        } else if (inCellFormats && reader.IsStart(u"xf")) {
            const int id = int(numberOf(reader.Attribute(u"numFmtId")));
            const auto builtIn = std::uint16_t(std::clamp(id, 0, 0xFFFF));
            // Appended in file order, so the list index is the cell's style number. A format
            // defined in the workbook goes before the built-in meaning of the same id.
            m_styleShows.append(formats.value(id, XlsValueText::ShowsOfBuiltIn(builtIn)));
        } else if (reader.IsEnd(u"cellXfs")) {
            return true;
        }
    }
    // A style sheet that ends without closing cellXfs is accepted if the XML itself is sound;
    // cells whose style is not in the list are then read as plain numbers.
    return reader.ErrorString().isEmpty() || failed(reader);
}

// Starts on the cell's start tag and reads through its end tag. A failure is reported through
// m_error alone.
void Workbook::readCell(XmlPartReader& sheet, qint64 sheetRow, qint64 column)
{
    // Attributes belong to the current start tag, so both are taken before the reader moves on.
    const QString type = sheet.Attribute(u"t").toString();
    const qint64 style = numberOf(sheet.Attribute(u"s"));
    QString value;
    bool hasValue = false;
    bool hasFormula = false;
    while (sheet.ReadNext() && !sheet.IsEnd(u"c")) {
        if (sheet.IsStart(u"v")) {
            value = sheet.ReadText();
            hasValue = true;
        } else if (sheet.IsStart(u"is")) {
            value = readStringItem(sheet);
            hasValue = true;
        } else if (sheet.IsStart(u"f")) {
            // The formula itself is not evaluated; the result stored beside it is used.
            hasFormula = true;
        }
    }
    // A price formula saved without its result is flagged, so that it can be told from an empty
    // price.
    if (hasFormula && !hasValue && column == GoodsSchema::SheetColumn::Price) {
        if (SheetGoodsRow* row = m_rows.Row(sheetRow))
            row->priceFormulaWithoutResult = true;
    }
    if (!hasValue)
        return;
    // Comes before the column is checked, so a value outside the goods columns marks its row as
    // used too.
    m_rows.MarkUsed(sheetRow);
    QString* cell = m_rows.Cell(sheetRow, column);
    if (!cell)
        return;
    if (type == u"s") {
        bool isIndex = false;
        const qint64 index = value.trimmed().toLongLong(&isIndex);
        if (!isIndex || index < 0) {
            m_error = u"ячейка листа ссылается на общую строку «%1», а не на её номер"_s.arg(value);
            return;
        }
        // The strings are in another part that is read later, once it is known how many of them
        // are needed.
        m_pendingStrings.append({sheetRow, column, index});
    } else if (type == u"str" || type == u"inlineStr") {
        *cell = unescaped(value);
    } else if (type == u"b") {
        *cell = SheetCellText::BooleanText(value.trimmed() == u"1");
    } else if (type == u"e" || type == u"d") {
        *cell = value;
    } else {
        // A style number outside the list is treated as a plain number.
        const XlsValueText::Shows shows = style >= 0 && style < m_styleShows.size()
                                              ? m_styleShows[style]
                                              : XlsValueText::Shows::Number;
        bool isNumber = false;
        // A date format applies only to a value that really is a number; other content goes on as
        // the text found in the file.
        const double number = value.trimmed().toDouble(&isNumber);
        *cell = isNumber && shows != XlsValueText::Shows::Number
                    ? QString::fromStdU16String(XlsValueText::DateText(number, shows, m_from1904))
                    : SheetCellText::NumberText(value);
    }
}

bool Workbook::readSheet()
{
    XmlPartReader sheet(m_package, m_sheetPath, kMaxPartBytes);
    qint64 sheetRow = 0;
    while (sheet.ReadNext()) {
        if (sheet.IsStart(u"row")) {
            const qint64 numbered = numberOf(sheet.Attribute(u"r"));
            // Row numbers are optional: a row without one after row 5 is row 6. Cells without a
            // reference follow the previous column in the same way.
            sheetRow = numbered > 0 ? numbered : sheetRow + 1;
            // Ends the reading successfully; nothing after the last goods row is parsed.
            if (sheetRow > SheetRows::LastGoodsSheetRow())
                return true;
            qint64 column = 0;
            while (sheet.ReadNext() && !sheet.IsEnd(u"row")) {
                if (!sheet.IsStart(u"c"))
                    continue;
                const qint64 referenced = columnOf(sheet.Attribute(u"r"));
                column = referenced > 0 ? referenced : column + 1;
                readCell(sheet, sheetRow, column);
                if (!m_error.isEmpty())
                    return false;
            }
        } else if (sheet.IsEnd(u"sheetData")) {
            return true;
        }
    }
    return failed(sheet);
}

bool Workbook::readSharedStrings()
{
    // With no cell waiting, the part is not opened, so a workbook without shared strings is read
    // too.
    if (m_pendingStrings.isEmpty())
        return true;
    qint64 lastNeeded = 0;
    for (const PendingString& pending : m_pendingStrings)
        lastNeeded = std::max(lastNeeded, pending.index);
    // Only the strings up to the last one a goods cell uses are kept.
    QList<QString> strings;
    XmlPartReader reader(m_package, m_sharedStringsPath, kMaxPartBytes);
    // If the highest index used is 4, reading stops after five strings.
    while (qint64(strings.size()) <= lastNeeded && reader.ReadNext()) {
        if (reader.IsStart(u"si"))
            strings.append(readStringItem(reader));
        else if (reader.IsEnd(u"sst"))
            break;
    }
    // A string cut short by damage is no string.
    if (!reader.ErrorString().isEmpty())
        return failed(reader);
    // Also guarantees that each index used below lies within the list.
    if (qint64(strings.size()) <= lastNeeded) {
        m_error = u"ячейка листа ссылается на общую строку %1, а в книге их %2"_s.arg(lastNeeded)
                      .arg(strings.size());
        return false;
    }
    // Only cells that readCell had found were queued, so the lookup finds them again. They are
    // kept by position rather than by pointer while rows are still being added.
    for (const PendingString& pending : m_pendingStrings)
        *m_rows.Cell(pending.sheetRow, pending.column) = strings[qsizetype(pending.index)];
    return true;
}

std::optional<QList<SheetGoodsRow>> Workbook::Read(QString& error)
{
    if (!m_package.IsOpen()) {
        error = u"файл не является книгой Excel (*.xlsx): архив ZIP повреждён или неполон"_s;
        return std::nullopt;
    }
    // The order matters: the relationships need the sheet ids, the sheet needs its path and the
    // styles, and the shared strings need the waiting cells. The first failure skips the rest.
    if (!readWorkbook() || !readRelations() || !readStyles() || !readSheet() ||
        !readSharedStrings()) {
        error = m_error;
        return std::nullopt;
    }
    return m_rows.TakeRows();
}

} // namespace

// Uses a new Workbook for each call, so nothing carries over from one file to the next.
std::optional<QList<SheetGoodsRow>> ReadGoodsRows(QByteArrayView bytes, QString& error)
{
    Workbook workbook(bytes);
    return workbook.Read(error);
}

} // namespace XlsxSheetReader
