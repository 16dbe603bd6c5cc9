// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsWorkbookReader.h"

#include "exchange/xls/XlsCompoundStream.h"
#include "exchange/xls/XlsRecordCursor.h"
#include "exchange/xls/XlsRecordStream.h"
#include "params/GoodsSchema.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace XlsWorkbookReader {

namespace {

namespace Record {
// Turns the BIFF8 records of a Workbook stream into the goods sheet. The globals are read first,
// for the number formats and the places of the first worksheet and the shared strings. The
// worksheet's cells then pass through readCells into SheetRows, which keeps the goods rows and
// columns only. Shared strings are filled in last, in one pass over their table, before Sheet()
// fixes the number of rows. Whatever is missing or unexpected on the way throws Failure, which
// ReadGoodsSheet turns into the error text and an empty result.
constexpr std::uint16_t Bof = 0x0809;
constexpr std::uint16_t Eof = 0x000A;
constexpr std::uint16_t FilePass = 0x002F;
constexpr std::uint16_t DateMode = 0x0022;
constexpr std::uint16_t Format = 0x041E;
constexpr std::uint16_t Xf = 0x00E0;
constexpr std::uint16_t BoundSheet = 0x0085;
constexpr std::uint16_t Sst = 0x00FC;
constexpr std::uint16_t Dimensions = 0x0200;
constexpr std::uint16_t Number = 0x0203;
constexpr std::uint16_t Rk = 0x027E;
constexpr std::uint16_t MulRk = 0x00BD;
constexpr std::uint16_t LabelSst = 0x00FD;
constexpr std::uint16_t Label = 0x0204;
constexpr std::uint16_t RString = 0x00D6;
constexpr std::uint16_t BoolErr = 0x0205;
constexpr std::uint16_t Blank = 0x0201;
constexpr std::uint16_t MulBlank = 0x00BE;
constexpr std::uint16_t Formula = 0x0006;
constexpr std::uint16_t String = 0x0207;
constexpr std::uint16_t SharedFormula = 0x04BC;
constexpr std::uint16_t Array = 0x0221;
constexpr std::uint16_t Table = 0x0236;
} // namespace Record

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint16_t kWorksheetSubstream = 0x0010;
constexpr std::uint8_t kWorksheetKind = 0;

// The goods sheet's columns as BIFF8 counts them, from 0.
constexpr std::uint16_t kBarcodeColumn = GoodsSchema::SheetColumn::Barcode - 1;
constexpr std::uint16_t kNameColumn = GoodsSchema::SheetColumn::Name - 1;
constexpr std::uint16_t kDepartmentColumn = GoodsSchema::SheetColumn::Department - 1;
constexpr std::uint16_t kPriceColumn = GoodsSchema::SheetColumn::Price - 1;

// The most characters of texts room is taken for before the texts are read.
constexpr std::int64_t kMostCharactersReserved = std::int64_t(4) << 20;

// A FORMULA record whose result is no number has 0xFFFF in its top bytes.
constexpr std::uint16_t kNotANumber = 0xFFFF;
// The lowest byte of the eight result bytes when the top two are 0xFFFF; a boolean or an error
// code is then in the third byte.
enum FormulaResult : std::uint8_t
{
    TextResult = 0,
    BooleanResult = 1,
    ErrorResult = 2,
    // Has no case of its own in readFormula: the default branch gives it, and any unknown kind, an
    // empty text.
    EmptyTextResult = 3,
};

// Ends the reading with the reason to give.
struct Failure
{
    // Only a view, so the text must outlive the throw; the reasons given here are string literals.
    std::u16string_view reason;
};

// What the workbook globals say about the cells of its sheets.
struct Globals
{
    XlsGoodsSheet::NumberFormats numberFormats;
    std::optional<std::uint32_t> sharedStrings;  // where the SST record starts
    std::optional<std::uint32_t> firstWorksheet; // where its BOF record starts
};

// Unwraps a value read from a record. One that is not there ends the whole reading as damaged, so
// the parsing code below needs no checks of its own.
template <typename T> T need(std::optional<T> value)
{
    if (!value)
        throw Failure{DamagedText()};
    return *value;
}

// Both substreams are left at their EOF record, so a stream that runs out before it counts as
// damaged.
XlsRecord nextRecord(XlsRecordStream& stream)
{
    std::optional<XlsRecord> record = stream.Next();
    if (!record)
        throw Failure{DamagedText()};
    return std::move(*record);
}

// Takes the BOF record that must stand at the stream's position. The type is tested first, so that
// the body of another record is not read as a version.
void expectBof(XlsRecordStream& stream, std::uint16_t substream)
{
    const XlsRecord record = nextRecord(stream);
    XlsRecordCursor cursor(record);
    if (record.type != Record::Bof || need(cursor.U16()) != kBiff8)
        throw Failure{DamagedText()};
    if (need(cursor.U16()) != substream)
        throw Failure{DamagedText()};
}

// Expects the stream at its beginning and reads up to the EOF record of the globals.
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
        // FILEPASS marks an encrypted workbook, whose later records would not parse, so the
        // reading ends here with its own reason.
        case Record::FilePass:
            throw Failure{PasswordText()};
        case Record::DateMode:
            globals.numberFormats.base1904 = need(cursor.U16()) == 1;
            break;
        case Record::Format: {
            const std::uint16_t index = need(cursor.U16());
            globals.numberFormats.formats[index] =
                XlsValueText::ShowsOfFormat(need(cursor.Text(2)));
            break;
        }
        case Record::Xf:
            need(cursor.U16()); // font
            // An XF record does not carry its number: cells refer to it by its position, so every
            // one has to be appended, in stream order.
            globals.numberFormats.xfFormats.push_back(need(cursor.U16()));
            break;
        case Record::BoundSheet: {
            const std::uint32_t offset = need(cursor.U32());
            need(cursor.U8()); // hidden or not
            // Sheets of another kind listed earlier are passed over, while a hidden worksheet
            // counts like any other.
            if (need(cursor.U8()) == kWorksheetKind && !globals.firstWorksheet)
                globals.firstWorksheet = offset;
            break;
        }
        case Record::Sst:
            // Only the place is noted; FillSharedTexts comes back to it once the sheet has shown
            // which texts are wanted.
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
    SheetRows(const Globals& globals, std::int64_t streamSize) : m_sheet(globals.numberFormats)
    {
        // Room for one entry per cell that can be kept; a cell repeated in the stream merely makes
        // the vector grow.
        m_sharedTexts.reserve(std::size_t(GoodsSchema::kItemCount) * XlsGoodsSheet::ColumnCount);
        // Every character of a text kept takes at least a byte of the stream;
        // the room is address space only until texts fill it.
        m_sheet.ReserveCharacters(std::size_t(std::min(streamSize, kMostCharactersReserved)));
    }

    // Rows come numbered from 0 as in the records, so row 0 is the headings and row 1 is item 0. A
    // cell outside the goods columns still counts its row as used.
    void SetText(std::uint32_t row, std::uint16_t column, std::u16string_view text)
    {
        noteUsed(row);
        if (const std::optional<XlsGoodsSheet::Column> kept = keptColumn(row, column))
            m_sheet.SetText(row - 1, *kept, text);
    }
    void SetNumber(std::uint32_t row, std::uint16_t column, std::uint16_t xf, double value)
    {
        noteUsed(row);
        if (const std::optional<XlsGoodsSheet::Column> kept = keptColumn(row, column))
            m_sheet.SetNumber(row - 1, *kept, xf, value);
    }
    // A cell of the shared string table: its text is looked up after the sheet,
    // so that only the texts of the rows kept are held.
    void SetSharedText(std::uint32_t row, std::uint16_t column, std::uint32_t index)
    {
        // Counts the row as used even when the column is not kept, and leaves a kept cell empty
        // until FillSharedTexts.
        SetText(row, column, {});
        if (keptColumn(row, column))
            m_sharedTexts.push_back({index, row, column});
    }
    void SetUsed(std::uint32_t row) { noteUsed(row); }

    // Reads the shared string table at offset and puts its texts into the cells.
    void FillSharedTexts(XlsRecordStream& stream, std::optional<std::uint32_t> offset)
    {
        // Without such cells the table is not touched, so a workbook that lacks one can still be
        // read.
        if (m_sharedTexts.empty())
            return;
        if (!offset || !stream.Seek(*offset))
            throw Failure{DamagedText()};
        const XlsRecord table = nextRecord(stream);
        XlsRecordCursor cursor(table);
        need(cursor.U32()); // uses in the workbook
        const std::uint32_t count = need(cursor.U32());
        // The table's texts vary in length and are reached only by reading those before them, so
        // the cells are put in the table's order. Cells with indexes 5, 2 and 5 become 2, 5, 5:
        // texts 0 to 5 are read once, and texts 2 and 5 are added to the sheet.
        std::sort(m_sharedTexts.begin(), m_sharedTexts.end());
        // The last index is now the largest, so this one test covers all cells and keeps the loop
        // below within the table's count.
        if (m_sharedTexts.back().index >= count)
            throw Failure{DamagedText()};
        auto cell = m_sharedTexts.cbegin();
        for (std::uint32_t index = 0; cell != m_sharedTexts.cend(); ++index) {
            const std::u16string text = need(cursor.Text(2));
            if (cell->index != index)
                continue;
            // Added once however many cells use it; they all get the same place.
            const XlsGoodsSheet::TextPlace place = m_sheet.AddText(text);
            // SetSharedText stored only cells that keptColumn accepts, so the column is there to
            // dereference.
            for (; cell != m_sharedTexts.cend() && cell->index == index; ++cell)
                m_sheet.SetText(cell->row - 1, *keptColumn(cell->row, cell->column), place);
        }
    }
    // The claim can raise the row count but not lower it, so one that is too small hides no cell's
    // row.
    void SetDimensionsRows(std::uint32_t rowCount) { m_rowCount = std::max(m_rowCount, rowCount); }

    // Moves the sheet out, so it can be called only on an object given up, and after
    // FillSharedTexts, or the shared texts would be missing.
    XlsGoodsSheet Sheet() &&
    {
        // Sheet row r (from 1) is item r - 1; row 1 holds the headings.
        const std::ptrdiff_t items =
            std::min<std::ptrdiff_t>(std::ptrdiff_t(m_rowCount) - 1, GoodsSchema::kItemCount);
        // A row count of 3 (the headings and two rows) gives 2 items; an empty sheet gives -1,
        // which becomes 0.
        m_sheet.Resize(std::max<std::ptrdiff_t>(items, 0));
        return std::move(m_sheet);
    }

private:
    // The records give rows in 16 bits, so adding 1 cannot overflow.
    void noteUsed(std::uint32_t row) { m_rowCount = std::max(m_rowCount, row + 1); }

    // The goods column of a cell in a row kept, if it is one.
    static std::optional<XlsGoodsSheet::Column> keptColumn(std::uint32_t row, std::uint16_t column)
    {
        // Refusing row 0 also keeps row - 1 in the setters from wrapping round.
        if (row < 1 || row > std::uint32_t(GoodsSchema::kItemCount))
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
        std::uint32_t index;
        std::uint32_t row;
        std::uint16_t column;

        bool operator<(const SharedText& other) const { return index < other.index; }
    };

    XlsGoodsSheet m_sheet;
    std::vector<SharedText> m_sharedTexts;
    std::uint32_t m_rowCount = 0; // the last used row (from 1)
};

// Unpacks a number held in 32 bits. With bit 1 set the upper 30 bits are a signed whole number,
// otherwise the top 30 bits of a double whose other bits are zero; bit 0 asks for a division by
// 100. So 0x0000C0E7 is 12345 / 100 = 123.45, and 0x3FF00000 is 1.
double rkValue(std::uint32_t rk)
{
    double value = 0;
    if (rk & 0x02) {
        // Made signed before the shift, so that the sign is carried down: 0xFFFFFFFE gives -1.
        value = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

struct CellPlace
{
    std::uint16_t row;
    std::uint16_t column;
    std::uint16_t xf;
};

// Reads the six bytes that single-cell records begin with and leaves the cursor at the cell's own
// value.
CellPlace readPlace(XlsRecordCursor& cursor)
{
    const std::uint16_t row = need(cursor.U16());
    const std::uint16_t column = need(cursor.U16());
    return {row, column, need(cursor.U16())};
}

// Puts a FORMULA record's stored result into its cell, as a plain cell of
// that type comes in. A text result follows in the STRING record after it, so
// its cell is returned to wait for that.
std::optional<CellPlace> readFormula(XlsRecordCursor& cursor, SheetRows& rows)
{
    const CellPlace place = readPlace(cursor);
    const double number = need(cursor.F64());
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    // As a double this pattern is a NaN, so no ordinary result is taken for the marker.
    if (std::uint16_t(bits >> 48) != kNotANumber) {
        rows.SetNumber(place.row, place.column, place.xf, number);
        return std::nullopt;
    }
    const std::uint8_t value = std::uint8_t(bits >> 16);
    // For example 0xFFFF000000010001 has kind 1 and value 1, which is TRUE and gives "1".
    switch (std::uint8_t(bits)) {
    case TextResult:
        // Stays as the cell's text if no STRING record follows.
        rows.SetText(place.row, place.column, {});
        return place;
    case BooleanResult:
        rows.SetText(place.row, place.column, XlsValueText::BooleanText(value != 0));
        break;
    case ErrorResult:
        rows.SetText(place.row, place.column, XlsValueText::ErrorText(value));
        break;
    default:
        rows.SetText(place.row, place.column, {});
        break;
    }
    return std::nullopt;
}

// Handles one record of the sheet itself. waitingForText lives in readSheet and carries a
// formula's cell from one call to the next, until a STRING record fills it.
void readCells(const XlsRecord& record, SheetRows& rows, std::optional<CellPlace>& waitingForText)
{
    XlsRecordCursor cursor(record);
    switch (record.type) {
    case Record::Dimensions:
        need(cursor.U32()); // the first row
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
        const std::uint16_t row = need(cursor.U16());
        std::uint16_t column = need(cursor.U16());
        // Six bytes a cell, then the last column's number.
        while (cursor.Left() >= 8) {
            // Three cells leave 20 bytes after the row and first column, then 14, 8 and 2: the
            // loop stops at the two bytes of the last column's number.
            const std::uint16_t xf = need(cursor.U16());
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
        // The value stands before the byte that tells its kind: 7 then 1 gives "#DIV/0!", 1 then 0
        // gives "1".
        const std::uint8_t value = need(cursor.U8());
        rows.SetText(place.row, place.column,
                     need(cursor.U8()) ? XlsValueText::ErrorText(value)
                                       : XlsValueText::BooleanText(value != 0));
        break;
    }
    case Record::Blank:
    case Record::MulBlank:
        // Both records begin with the row, and that is all they add: a formatted empty cell makes
        // its row a used one.
        rows.SetUsed(need(cursor.U16()));
        break;
    case Record::Formula:
        // A formula whose result is no text returns nothing, which also drops a cell still
        // waiting.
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
        // Any record type not named above ends the wait, so that a later STRING record does not
        // land in an earlier formula's cell.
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
        // BOF and EOF records come in pairs, so the count tells whose EOF this is. Records of a
        // nested substream are skipped, or a chart's numbers would be taken for cells of the
        // sheet.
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

// Only finds the Workbook stream and leaves the parsing to the other overload. Both write error on
// failure alone, so the result tells whether it holds a reason.
std::optional<XlsGoodsSheet> ReadGoodsSheet(std::string_view workbookFile, std::u16string& error)
{
    const std::optional<XlsCompoundStream> stream =
        XlsCompoundStream::Open(workbookFile, u"Workbook");
    if (!stream) {
        error = u"книга повреждена или не является книгой Excel 97-2003 (*.xls)";
        return std::nullopt;
    }
    return ReadGoodsSheet(*stream, error);
}

std::optional<XlsGoodsSheet> ReadGoodsSheet(const XlsCompoundStream& workbookStream,
                                            std::u16string& error)
{
    XlsRecordStream stream(workbookStream);
    // Only Failure is caught; another exception, such as std::bad_alloc, goes on to the caller.
    try {
        const Globals globals = readGlobals(stream);
        if (!globals.firstWorksheet)
            throw Failure{u"в книге нет листов"};
        if (!stream.Seek(*globals.firstWorksheet))
            throw Failure{DamagedText()};
        SheetRows rows(globals, workbookStream.Size());
        readSheet(stream, rows);
        rows.FillSharedTexts(stream, globals.sharedStrings);
        return std::move(rows).Sheet();
    } catch (const Failure& failure) {
        error = failure.reason;
        return std::nullopt;
    }
}

std::u16string_view DamagedText()
{
    return u"книга повреждена или записана в неподдерживаемом формате";
}

std::u16string_view PasswordText()
{
    return u"книга защищена паролем";
}

} // namespace XlsWorkbookReader
