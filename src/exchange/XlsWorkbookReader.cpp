/*
 * Reads the goods cells of a workbook's first worksheet out of its BIFF8 records. ReadGoodsSheet
 * first goes through the workbook globals for the number formats, the place of the shared string
 * table and that of the first worksheet, then through the sheet, whose cells SheetRows collects,
 * and last back to the string table for the texts those cells name. The one stream is moved by
 * Seek between these steps, so their order matters. A helper that meets bad data throws Failure,
 * which ReadGoodsSheet turns into an empty result and a reason.
 */
#include "exchange/XlsWorkbookReader.h"

#include "exchange/GoodsGrid.h"
#include "exchange/XlsCellText.h"
#include "exchange/XlsGoodsSheet.h"
#include "exchange/XlsRecordCursor.h"
#include "exchange/XlsRecordStream.h"

#include <QHash>
#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace XlsWorkbookReader {

namespace {

namespace Record {
constexpr quint16 Bof = 0x0809;
constexpr quint16 Eof = 0x000A;
constexpr quint16 FilePass = 0x002F;
constexpr quint16 DateMode = 0x0022;
constexpr quint16 Format = 0x041E;
constexpr quint16 Xf = 0x00E0;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 Sst = 0x00FC;
constexpr quint16 Dimensions = 0x0200;
constexpr quint16 Number = 0x0203;
constexpr quint16 Rk = 0x027E;
constexpr quint16 MulRk = 0x00BD;
constexpr quint16 LabelSst = 0x00FD;
constexpr quint16 Label = 0x0204;
constexpr quint16 RString = 0x00D6;
constexpr quint16 BoolErr = 0x0205;
constexpr quint16 Blank = 0x0201;
constexpr quint16 MulBlank = 0x00BE;
constexpr quint16 Formula = 0x0006;
constexpr quint16 String = 0x0207;
constexpr quint16 SharedFormula = 0x04BC;
constexpr quint16 Array = 0x0221;
constexpr quint16 Table = 0x0236;
} // namespace Record

constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr quint16 kWorksheetSubstream = 0x0010;
constexpr quint8 kWorksheetKind = 0;

// Sheet columns from 0.
constexpr quint16 kBarcodeColumn = 2; // C
constexpr quint16 kNameColumn = 3;    // D
constexpr quint16 kDepartmentColumn = 4;
constexpr quint16 kPriceColumn = 5; // F

// A FORMULA record whose result is no number has 0xFFFF in its top bytes.
constexpr quint16 kNotANumber = 0xFFFF;
// Stored in the lowest byte of such a result. EmptyTextResult has no case of its own in
// readFormula and shares the default, an empty cell text.
enum FormulaResult : quint8
{
    TextResult = 0,
    BooleanResult = 1,
    ErrorResult = 2,
    EmptyTextResult = 3,
};

// Ends the reading with the reason to give.
struct Failure
{
    QString reason;
};

// What the workbook globals say about the cells of its sheets.
struct Globals
{
    XlsGoodsSheet::NumberFormats numberFormats;
    std::optional<quint32> sharedStrings;  // where the SST record starts
    std::optional<quint32> firstWorksheet; // where its BOF record starts
};

// Cursor reads pass through here, so a record that is too short ends the whole reading rather than
// leaving a cell half read.
template<typename T> T need(std::optional<T> value)
{
    if (!value)
        throw Failure{DamagedText()};
    return *value;
}

XlsRecord nextRecord(XlsRecordStream& stream)
{
    std::optional<XlsRecord> record = stream.Next();
    if (!record)
        throw Failure{DamagedText()};
    return std::move(*record);
}

// A substream opens with a BOF record that holds the version and then the kind of substream.
// Another BIFF version is refused here, before its records are misread as BIFF8.
void expectBof(XlsRecordStream& stream, quint16 substream)
{
    const XlsRecord record = nextRecord(stream);
    XlsRecordCursor cursor(record);
    if (record.type != Record::Bof || need(cursor.U16()) != kBiff8)
        throw Failure{DamagedText()};
    if (need(cursor.U16()) != substream)
        throw Failure{DamagedText()};
}

Globals readGlobals(XlsRecordStream& stream)
{
    expectBof(stream, kGlobalsSubstream);
    Globals globals;
    for (;;) {
        const XlsRecord record = nextRecord(stream);
        XlsRecordCursor cursor(record);
        switch (record.type) {
        case Record::Eof:
            return globals;
        case Record::FilePass:
            // Stops at once, since the records after FILEPASS are encrypted and would be read as
            // nonsense.
            throw Failure{PasswordText()};
        case Record::DateMode:
            globals.numberFormats.base1904 = need(cursor.U16()) == 1;
            break;
        case Record::Format: {
            const quint16 index = need(cursor.U16());
            globals.numberFormats.formats.insert(index,
                                                XlsCellText::ShowsOfFormat(need(cursor.Text(2))));
            break;
        }
        case Record::Xf:
            need(cursor.U16()); // font
            // Kept in file order, as a cell names its XF record by its number in that order.
            globals.numberFormats.xfFormats.append(need(cursor.U16()));
            break;
        case Record::BoundSheet: {
            const quint32 offset = need(cursor.U32());
            // Read just to get past it: a hidden worksheet can be the first one too. Sheets of
            // another kind are passed over.
            need(cursor.U8()); // hidden or not
            if (need(cursor.U8()) == kWorksheetKind && !globals.firstWorksheet)
                globals.firstWorksheet = offset;
            break;
        }
        case Record::Sst:
            // The place alone is kept; the table is read after the sheet, when it is known which
            // texts are needed.
            globals.sharedStrings = stream.Offset();
            break;
        default:
            break;
        }
    }
}

// The rows kept of the first worksheet as its records fill them.
class SheetRows final
{
public:
    explicit SheetRows(const Globals& globals) : m_sheet(globals.numberFormats)
    {
        m_sharedTexts.reserve(qsizetype(GoodsGrid::kItemCount) * XlsGoodsSheet::ColumnCount);
    }

    void SetText(quint32 row, quint16 column, const QString& text)
    {
        // Noted before the column is looked at, so a cell in column A also makes its row a used
        // one. row counts from 0: sheet row 2 comes in as 1 and goes to item 0.
        noteUsed(row);
        if (const std::optional<XlsGoodsSheet::Column> kept = keptColumn(row, column))
            m_sheet.SetText(row - 1, *kept, text);
    }
    void SetNumber(quint32 row, quint16 column, quint16 xf, double value)
    {
        noteUsed(row);
        if (const std::optional<XlsGoodsSheet::Column> kept = keptColumn(row, column))
            m_sheet.SetNumber(row - 1, *kept, xf, value);
    }
    // A cell of the shared string table: its text is looked up after the sheet,
    // so that only the texts of the rows kept are held.
    void SetSharedText(quint32 row, quint16 column, quint32 index)
    {
        // The row is noted as used and the cell gets an empty text until FillSharedTexts sets the
        // real one.
        SetText(row, column, QString());
        if (keptColumn(row, column))
            m_sharedTexts.append({index, row, column});
    }
    void SetUsed(quint32 row) { noteUsed(row); }

    // Reads the shared string table at offset and puts its texts into the cells.
    void FillSharedTexts(XlsRecordStream& stream, std::optional<quint32> offset)
    {
        // Without shared texts to fill, a workbook that has no string table is accepted.
        if (m_sharedTexts.isEmpty())
            return;
        if (!offset || !stream.Seek(*offset))
            throw Failure{DamagedText()};
        const XlsRecord table = nextRecord(stream);
        XlsRecordCursor cursor(table);
        need(cursor.U32()); // uses in the workbook
        const quint32 count = need(cursor.U32());
        // Texts vary in length, so one is found by reading those before it. In index order one
        // pass is enough: cells naming 7, 2 and 2 become 2, 2, 7, text 2 is added once for two
        // cells, and reading stops after text 7.
        std::sort(m_sharedTexts.begin(), m_sharedTexts.end());
        // After sorting, the last index is the largest, so this one test covers the list.
        if (m_sharedTexts.last().index >= count)
            throw Failure{DamagedText()};
        auto cell = m_sharedTexts.cbegin();
        for (quint32 index = 0; cell != m_sharedTexts.cend(); ++index) {
            const QString text = need(cursor.Text(2));
            if (cell->index != index)
                continue;
            const XlsGoodsSheet::TextPlace place = m_sheet.AddText(text);
            // keptColumn has a value here, as SetSharedText lists kept cells alone.
            for (; cell != m_sharedTexts.cend() && cell->index == index; ++cell)
                m_sheet.SetText(cell->row - 1, *keptColumn(cell->row, cell->column), place);
        }
    }
    void SetDimensionsRows(quint32 rowCount) { m_rowCount = std::max(m_rowCount, rowCount); }

    // Moves the sheet out, so it is the last call on a SheetRows. With 10 used rows the sheet gets
    // 9 items; with none, the signed subtraction gives -1, which is raised to 0.
    XlsGoodsSheet Sheet() &&
    {
        // Sheet row r (from 1) is item r - 1; row 1 holds the headings.
        const qsizetype items =
            std::min<qsizetype>(qsizetype(m_rowCount) - 1, GoodsGrid::kItemCount);
        m_sheet.Resize(std::max<qsizetype>(items, 0));
        return std::move(m_sheet);
    }

private:
    void noteUsed(quint32 row) { m_rowCount = std::max(m_rowCount, row + 1); }

    // The goods column of a cell in a row kept, if it is one.
    static std::optional<XlsGoodsSheet::Column> keptColumn(quint32 row, quint16 column)
    {
        // Row 0 holds the headings; rows 1 to kItemCount become items 0 to kItemCount - 1.
        if (row < 1 || row > quint32(GoodsGrid::kItemCount))
            return std::nullopt;
        switch (column) {
        case kBarcodeColumn:
            return XlsGoodsSheet::Barcode;
        case kNameColumn:
            return XlsGoodsSheet::Name;
        case kDepartmentColumn:
            return XlsGoodsSheet::Department;
        case kPriceColumn:
            return XlsGoodsSheet::Price;
        default:
            return std::nullopt;
        }
    }

    struct SharedText
    {
        quint32 index;
        quint32 row;
        quint16 column;

        bool operator<(const SharedText& other) const { return index < other.index; }
    };

    XlsGoodsSheet m_sheet;
    QList<SharedText> m_sharedTexts;
    quint32 m_rowCount = 0; // the last used row (from 1)
};

// An RK number packs a value into 32 bits. Bit 1 tells a signed 30-bit whole number from the upper
// 30 bits of a double, and bit 0 asks for division by 100: 5003 is 1250 * 4 + 3, so 1250 / 100
// gives 12.5.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

struct CellPlace
{
    quint16 row;
    quint16 column;
    quint16 xf;
};

CellPlace readPlace(XlsRecordCursor& cursor)
{
    const quint16 row = need(cursor.U16());
    const quint16 column = need(cursor.U16());
    return {row, column, need(cursor.U16())};
}

// Puts a FORMULA record's stored result into its cell, as a plain cell of
// that type comes in. A text result follows in the STRING record after it, so
// its cell is returned to wait for that.
std::optional<CellPlace> readFormula(XlsRecordCursor& cursor, SheetRows& rows)
{
    const CellPlace place = readPlace(cursor);
    const double number = need(cursor.F64());
    quint64 bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    if (quint16(bits >> 48) != kNotANumber) {
        rows.SetNumber(place.row, place.column, place.xf, number);
        return std::nullopt;
    }
    // The result's third byte holds the boolean or the error code: the bytes 01 00 01 00 00 00 FF
    // FF are TRUE.
    const quint8 value = quint8(bits >> 16);
    switch (quint8(bits)) {
    case TextResult:
        rows.SetText(place.row, place.column, QString());
        return place;
    case BooleanResult:
        rows.SetText(place.row, place.column, XlsCellText::BooleanText(value != 0));
        break;
    case ErrorResult:
        rows.SetText(place.row, place.column, XlsCellText::ErrorText(value));
        break;
    default:
        rows.SetText(place.row, place.column, QString());
        break;
    }
    return std::nullopt;
}

void readCells(const XlsRecord& record, SheetRows& rows, std::optional<CellPlace>& waitingForText)
{
    XlsRecordCursor cursor(record);
    switch (record.type) {
    case Record::Dimensions:
        need(cursor.U32()); // the first row
        // The second number is the row after the last used one, counted from 0, which equals the
        // count SheetRows keeps.
        rows.SetDimensionsRows(need(cursor.U32()));
        break;
    case Record::Number: {
        const CellPlace place = readPlace(cursor);
        rows.SetNumber(place.row, place.column, place.xf, need(cursor.F64()));
        break;
    }
    case Record::Rk: {
        const CellPlace place = readPlace(cursor);
        rows.SetNumber(place.row, place.column, place.xf, rkValue(need(cursor.U32())));
        break;
    }
    case Record::MulRk: {
        const quint16 row = need(cursor.U16());
        quint16 column = need(cursor.U16());
        // Six bytes a cell, then the last column's number.
        while (cursor.Left() >= 8) {
            // Three cells leave 20 bytes: the loop runs at 20, 14 and 8 and stops at the last 2.
            const quint16 xf = need(cursor.U16());
            rows.SetNumber(row, column++, xf, rkValue(need(cursor.U32())));
        }
        break;
    }
    case Record::LabelSst: {
        const CellPlace place = readPlace(cursor);
        rows.SetSharedText(place.row, place.column, need(cursor.U32()));
        break;
    }
    case Record::Label:
    case Record::RString: {
        const CellPlace place = readPlace(cursor);
        rows.SetText(place.row, place.column, need(cursor.Text(2)));
        break;
    }
    case Record::BoolErr: {
        const CellPlace place = readPlace(cursor);
        const quint8 value = need(cursor.U8());
        rows.SetText(place.row, place.column,
                     need(cursor.U8()) ? XlsCellText::ErrorText(value)
                                       : XlsCellText::BooleanText(value != 0));
        break;
    }
    case Record::Blank:
    case Record::MulBlank:
        // A blank cell has formatting but no value; its row still counts as used, and the columns
        // are not needed.
        rows.SetUsed(need(cursor.U16()));
        break;
    case Record::Formula:
        waitingForText = readFormula(cursor, rows);
        break;
    case Record::String:
        if (waitingForText)
            rows.SetText(waitingForText->row, waitingForText->column, need(cursor.Text(2)));
        waitingForText.reset();
        break;
    case Record::SharedFormula:
    case Record::Array:
    case Record::Table:
        break; // between a formula and its text result
    default:
        // A STRING record after such a record is passed over instead of landing in the formula's
        // cell.
        waitingForText.reset();
        break;
    }
}

void readSheet(XlsRecordStream& stream, SheetRows& rows)
{
    expectBof(stream, kWorksheetSubstream);
    std::optional<CellPlace> waitingForText;
    // Charts inside a sheet are substreams of their own.
    int nestedSubstreams = 0;
    for (;;) {
        const XlsRecord record = nextRecord(stream);
        // Records of a nested substream are not looked at, so a chart's own cells do not reach the
        // rows. The sheet's own EOF is the one met at depth 0.
        if (record.type == Record::Bof) {
            ++nestedSubstreams;
        } else if (record.type == Record::Eof) {
            if (nestedSubstreams == 0)
                return;
            --nestedSubstreams;
        } else if (nestedSubstreams == 0) {
            readCells(record, rows, waitingForText);
        }
    }
}

} // namespace

std::optional<XlsGoodsSheet> ReadGoodsSheet(const XlsCompoundStream& workbookStream,
                                            QString& error)
{
    XlsRecordStream stream(workbookStream);
    try {
        const Globals globals = readGlobals(stream);
        if (!globals.firstWorksheet)
            throw Failure{u"в книге нет листов"_s};
        if (!stream.Seek(*globals.firstWorksheet))
            throw Failure{DamagedText()};
        SheetRows rows(globals);
        readSheet(stream, rows);
        // Moves the stream away from the sheet, so it has to come after readSheet, which also
        // lists the cells to fill.
        rows.FillSharedTexts(stream, globals.sharedStrings);
        return std::move(rows).Sheet();
    } catch (const Failure& failure) {
        error = failure.reason;
        return std::nullopt;
    }
}

// Covers an older BIFF version as well, since expectBof refuses it with this text.
QString DamagedText()
{
    return u"книга повреждена или записана в неподдерживаемом формате"_s;
}

// Given when readGlobals meets a FILEPASS record, before any sheet is read.
QString PasswordText()
{
    return u"книга защищена паролем"_s;
}

} // namespace XlsWorkbookReader
