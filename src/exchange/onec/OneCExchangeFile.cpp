// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/onec/OneCExchangeFile.h"

#include "common/Windows1251.h"
#include "exchange/common/DecimalText.h"
#include "exchange/common/FileBytes.h"
#include "exchange/common/GoodsGrid.h"
#include "exchange/common/ImportReport.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"

#include <QFile>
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
constexpr int kSeparatorCount = 5;
// The line where a complete file has its end marker; it is skipped on reading.
constexpr qsizetype kEndMarkerLine = GoodsSchema::kItemCount + 1;

std::optional<TtmpStringData> parseItemLine(QByteArrayView line)
{
    if (line.isEmpty() || line.front() != kItemStart || line.back() != kItemEnd ||
        line.count(kSeparator) != kSeparatorCount)
        return std::nullopt;

    std::array<QString, kSeparatorCount + 1> fields;
    QByteArrayView rest = line.sliced(1);
    for (int field = 0; field < kSeparatorCount; ++field) {
        const qsizetype separator = rest.indexOf(kSeparator);
        fields[field] = Windows1251::decode(rest.first(separator));
        rest = rest.sliced(separator + 1);
    }
    fields[kSeparatorCount] = Windows1251::decode(rest.first(rest.indexOf(kItemEnd)));
    return TtmpStringData{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

bool isAcceptable(const TtmpStringData& record)
{
    const std::optional<qint32> number = DecimalText::ToWholeNumber(record.number);
    // A number outside the grid names no goods item: such a file is not ours.
    return number && *number >= 1 && *number <= GoodsSchema::kItemCount &&
           DecimalText::IsDecimalNumber(record.price) &&
           (record.font == ValueLists::NarrowFont || record.font == ValueLists::WideFont);
}

void appendField(QByteArray& bytes, const QString& text)
{
    bytes += kSeparator;
    bytes += Windows1251::encode(text);
}

} // namespace

QByteArray ExportBytes(const StringGridModel& goods)
{
    using namespace GoodsSchema;
    QByteArray bytes;
    bytes.reserve(qsizetype(kItemCount) * 64);
    bytes += kStartMarker;
    bytes += kLineEnd;
    for (int item = 1; item <= kItemCount; ++item) {
        bytes += kItemStart;
        bytes += QByteArray::number(item);
        appendField(bytes, goods.Cells(GridColumn::Name, item));
        appendField(bytes, goods.Cells(GridColumn::Font, item));
        appendField(bytes, goods.Cells(GridColumn::Barcode, item));
        const QString price = goods.Cells(GridColumn::Price, item);
        appendField(bytes, price.isEmpty() ? u"0.0"_s : price);
        appendField(bytes, goods.Cells(GridColumn::Department, item));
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

namespace {

// Reads the lines of a file as they come, in blocks of any size, and checks
// each at once: the start marker, the item lines and their fields.
// take(record, line) gets every item record in file order with its line.
// Nothing but the unfinished last line of a block is kept, so memory does not
// grow with the file.
template <typename Take> class LineReader
{
public:
    explicit LineReader(Take take) : m_take(std::move(take)) {}

    // False once the file is rejected.
    bool read(QByteArrayView block)
    {
        qsizetype position = 0;
        while (position < block.size()) {
            const qsizetype lineEnd = block.indexOf('\n', position);
            if (lineEnd < 0) {
                m_partial.append(block.sliced(position));
                return true;
            }
            const QByteArrayView piece = block.sliced(position, lineEnd - position);
            position = lineEnd + 1;
            if (m_partial.isEmpty()) {
                if (!takeLine(piece))
                    return false;
                continue;
            }
            m_partial.append(piece);
            const bool accepted = takeLine(m_partial);
            m_partial.truncate(0);
            if (!accepted)
                return false;
        }
        return true;
    }

    // The last line needs no line end.
    bool finish()
    {
        if (m_partial.isEmpty())
            return true;
        const bool accepted = takeLine(m_partial);
        m_partial.truncate(0);
        return accepted;
    }

private:
    bool takeLine(QByteArrayView line)
    {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype lineNumber = m_lineNumber++;
        if (lineNumber == 0)
            return line == QByteArrayView(&kStartMarker, 1);
        if (lineNumber == kEndMarkerLine)
            return true;
        std::optional<TtmpStringData> record = parseItemLine(line);
        if (!record || !isAcceptable(*record))
            return false;
        // Lines count from 1 in what the import reports.
        m_take(std::move(*record), int(lineNumber + 1));
        return true;
    }

    Take m_take;
    QByteArray m_partial;
    qsizetype m_lineNumber = 0;
};

// What an import keeps of a file: the last record of every goods item and the
// number of item lines read.
class KeptItems
{
public:
    KeptItems() : m_last(size_t(GoodsSchema::kItemCount)), m_lineOf(size_t(GoodsSchema::kItemCount))
    {
    }

    void keep(TtmpStringData record, int line)
    {
        const int item = *DecimalText::ToWholeNumber(record.number);
        m_last[size_t(item - 1)] = std::move(record);
        m_lineOf[size_t(item - 1)] = line;
        ++m_lines;
    }

    ExchangeResult fill(StringGridModel& goods) const
    {
        using namespace GoodsSchema;
        GoodsGrid::Reset(goods);
        // The report names the line an item got its values from.
        ImportReport report;
        for (int item = 1; item <= kItemCount; ++item) {
            const std::optional<TtmpStringData>& record = m_last[size_t(item - 1)];
            if (!record)
                continue;
            goods.SetCells(GridColumn::Name, item, record->name);
            goods.SetCells(GridColumn::Font, item, record->font);
            goods.SetCells(GridColumn::Barcode, item, record->barcode);
            goods.SetCells(GridColumn::Price, item, record->price);
            goods.SetCells(GridColumn::Department, item, record->department);
            report.CheckItem(goods, item, m_lineOf[size_t(item - 1)]);
        }
        return ExchangeResult::Success(u"Загружено %1 позиций!"_s.arg(m_lines), report.Lines());
    }

private:
    std::vector<std::optional<TtmpStringData>> m_last;
    std::vector<int> m_lineOf;
    qsizetype m_lines = 0;
};

auto keepingReader(KeptItems& kept)
{
    return LineReader(
        [&kept](TtmpStringData record, int line) { kept.keep(std::move(record), line); });
}

// Files are read in blocks of this size.
constexpr qint64 kBlockSize = 256 * 1024;

} // namespace

std::optional<QList<TtmpStringData>> Parse(QByteArrayView bytes)
{
    QList<TtmpStringData> records;
    LineReader reader([&records](TtmpStringData record, int) { records.append(std::move(record)); });
    if (!reader.read(bytes) || !reader.finish())
        return std::nullopt;
    return records;
}

ExchangeResult ImportBytes(StringGridModel& goods, QByteArrayView bytes)
{
    KeptItems kept;
    auto reader = keepingReader(kept);
    if (!reader.read(bytes) || !reader.finish())
        return ExchangeResult::Failure(RejectedMessage());
    return kept.fill(goods);
}

// The file is read block by block, so a file of any length costs no more
// memory than the 6000 items it can fill.
ExchangeResult Import(StringGridModel& goods, const QString& fileName)
{
    if (const std::optional<QString> notRegular = FileBytes::NotRegularFileMessage(fileName))
        return ExchangeResult::Failure(*notRegular);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return ExchangeResult::Failure(FileBytes::ReadFailedMessage(fileName, file.errorString()));
    KeptItems kept;
    auto reader = keepingReader(kept);
    QByteArray block(kBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(block.data(), kBlockSize);
        if (count < 0) {
            return ExchangeResult::Failure(
                FileBytes::ReadFailedMessage(fileName, file.errorString()));
        }
        if (count == 0)
            break;
        if (!reader.read(QByteArrayView(block.constData(), count)))
            return ExchangeResult::Failure(RejectedMessage());
    }
    if (!reader.finish())
        return ExchangeResult::Failure(RejectedMessage());
    return kept.fill(goods);
}

QString RejectedMessage()
{
    return u"Структура файла не соответствует стандарту!"_s;
}

} // namespace OneCExchangeFile
