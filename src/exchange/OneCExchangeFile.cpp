/*
 * Writes the goods grid as a Windows-1251 text file and reads it back: a start marker line, one
 * line per item with tab-separated fields between two control bytes, then an end marker line.
 * Export and Import handle the file, ExportBytes and ImportBytes the content. Reading is all or
 * nothing: Parse checks every record before ImportBytes resets the grid, so a rejected file leaves
 * the goods as they were. After the values are in, an ImportReport looks at each item that was
 * loaded.
 */
#include "exchange/OneCExchangeFile.h"

#include "exchange/DecimalText.h"
#include "exchange/FileBytes.h"
#include "exchange/GoodsGrid.h"
#include "exchange/ImportReport.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"
#include "common/Windows1251.h"

#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace OneCExchangeFile {

namespace {

constexpr char kStartMarker = '\x01';
constexpr char kItemStart = '\x02';
constexpr char kItemEnd = '\x03';
constexpr char kEndMarker = '\x04';
constexpr char kSeparator = '\t';
constexpr QByteArrayView kLineEnd = "\r\n";
// Six fields need five separators: number, name, font, barcode, price and department.
constexpr int kSeparatorCount = 5;
// The line where a complete file has its end marker; it is skipped on reading.
constexpr qsizetype kEndMarkerLine = GoodsGrid::kItemCount + 1;

// Takes a line without its line end. The empty test comes first because front and back need at
// least one byte.
std::optional<TtmpStringData> parseItemLine(QByteArrayView line)
{
    if (line.isEmpty() || line.front() != kItemStart || line.back() != kItemEnd ||
        line.count(kSeparator) != kSeparatorCount)
        return std::nullopt;

    std::array<QString, kSeparatorCount + 1> fields;
    QByteArrayView rest = line.sliced(1);
    // The count checked above guarantees a separator for each round, so indexOf cannot return -1
    // here.
    for (int field = 0; field < kSeparatorCount; ++field) {
        const qsizetype separator = rest.indexOf(kSeparator);
        fields[field] = Windows1251::decode(rest.first(separator));
        rest = rest.sliced(separator + 1);
    }
    // The last field has no separator after it and runs up to the item end byte, which the first
    // check found at the end of the line.
    fields[kSeparatorCount] = Windows1251::decode(rest.first(rest.indexOf(kItemEnd)));
    return TtmpStringData{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

// Judges the values once the shape is right. ImportBytes relies on this range when it uses the
// number as a grid row and a vector index.
bool isAcceptable(const TtmpStringData& record)
{
    const std::optional<qint32> number = DecimalText::ToWholeNumber(record.number);
    // A number outside the grid names no goods item: such a file is not ours.
    return number && *number >= 1 && *number <= GoodsGrid::kItemCount &&
           DecimalText::IsDecimalNumber(record.price) &&
           (record.font == ValueLists::NarrowFont || record.font == ValueLists::WideFont);
}

// The file line (from 1) of the record at index (from 0): item lines start
// after the start marker, and the end marker's line holds no record.
int lineOfRecord(qsizetype index)
{
    const qsizetype lineFromZero = index + 1;
    return int(lineFromZero < kEndMarkerLine ? lineFromZero + 1 : lineFromZero + 2);
}

void appendField(QByteArray& bytes, const QString& text)
{
    bytes += kSeparator;
    bytes += Windows1251::encode(text);
}

} // namespace

QByteArray ExportBytes(const StringGridModel& goods)
{
    using namespace GoodsGrid;
    QByteArray bytes;
    // A size estimate that saves reallocations; longer texts still fit, as the array grows when
    // needed.
    bytes.reserve(qsizetype(kItemCount) * 64);
    bytes += kStartMarker;
    bytes += kLineEnd;
    for (int item = 1; item <= kItemCount; ++item) {
        bytes += kItemStart;
        bytes += QByteArray::number(item);
        appendField(bytes, goods.Cells(NameColumn, item));
        appendField(bytes, goods.Cells(FontColumn, item));
        appendField(bytes, goods.Cells(BarcodeColumn, item));
        const QString price = goods.Cells(PriceColumn, item);
        // An empty price is written as 0.0, because isAcceptable demands a decimal number in this
        // field when the file is read.
        appendField(bytes, price.isEmpty() ? u"0.0"_s : price);
        appendField(bytes, goods.Cells(DepartmentColumn, item));
        bytes += kItemEnd;
        bytes += kLineEnd;
    }
    bytes += kEndMarker;
    bytes += kLineEnd;
    return bytes;
}

ExchangeResult Export(const StringGridModel& goods, const QString& fileName)
{
    QString error;
    if (!FileBytes::Write(fileName, ExportBytes(goods), error))
        return ExchangeResult::Failure(error);
    return ExchangeResult::Success(u"Файл успешно сохранен!"_s);
}

std::optional<QList<TtmpStringData>> Parse(QByteArrayView bytes)
{
    QList<TtmpStringData> records;
    qsizetype lineNumber = 0;
    qsizetype position = 0;
    while (position < bytes.size()) {
        qsizetype lineEnd = bytes.indexOf('\n', position);
        // A last line without a line end is taken up to the end of the data. When the data ends
        // with a line end, the loop stops there and no empty extra line is parsed.
        if (lineEnd < 0)
            lineEnd = bytes.size();
        QByteArrayView line = bytes.sliced(position, lineEnd - position);
        // Both CRLF and a bare LF are accepted as line ends.
        if (line.endsWith('\r'))
            line.chop(1);
        position = lineEnd + 1;

        if (lineNumber == 0) {
            if (line != QByteArrayView(&kStartMarker, 1))
                return std::nullopt;
        } else if (lineNumber != kEndMarkerLine) {
            // On any line but the two marker lines only an item is allowed, so a blank line in
            // between rejects the file.
            std::optional<TtmpStringData> record = parseItemLine(line);
            if (!record)
                return std::nullopt;
            records.append(std::move(*record));
        }
        ++lineNumber;
    }
    for (const TtmpStringData& record : records) {
        if (!isAcceptable(record))
            return std::nullopt;
    }
    return records;
}

ExchangeResult ImportBytes(StringGridModel& goods, QByteArrayView bytes)
{
    const std::optional<QList<TtmpStringData>> records = Parse(bytes);
    if (!records)
        return ExchangeResult::Failure(RejectedMessage());

    using namespace GoodsGrid;
    Reset(goods);
    // A later record for the same item overwrites an earlier one; the report
    // names the line an item got its values from.
    std::vector<int> lineOfItem(kItemCount + 1, 0);
    for (qsizetype index = 0; index < records->size(); ++index) {
        const TtmpStringData& record = records->at(index);
        // The result is used without a check because Parse has already refused numbers that do not
        // convert or lie outside the grid.
        const int item = *DecimalText::ToWholeNumber(record.number);
        goods.SetCells(NameColumn, item, record.name);
        goods.SetCells(FontColumn, item, record.font);
        goods.SetCells(BarcodeColumn, item, record.barcode);
        goods.SetCells(PriceColumn, item, record.price);
        goods.SetCells(DepartmentColumn, item, record.department);
        lineOfItem[item] = lineOfRecord(index);
    }
    ImportReport report;
    // Checked only after all records are in, so values that were overwritten are not reported; the
    // lines come in item order, and 0 marks an item the file did not name.
    for (int item = 1; item <= kItemCount; ++item) {
        if (lineOfItem[item] != 0)
            report.CheckItem(goods, item, lineOfItem[item]);
    }
    // Counts records, not items: two records for item 7 add 2.
    return ExchangeResult::Success(u"Загружено %1 позиций!"_s.arg(records->size()),
                                   report.Lines());
}

ExchangeResult Import(StringGridModel& goods, const QString& fileName)
{
    QString error;
    const std::optional<QByteArray> bytes = FileBytes::Read(fileName, error);
    if (!bytes)
        return ExchangeResult::Failure(error);
    return ImportBytes(goods, *bytes);
}

QString RejectedMessage()
{
    return u"Структура файла не соответствует стандарту!"_s;
}

} // namespace OneCExchangeFile
