// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CsvGoodsFile.h"

#include "exchange/FileBytes.h"
#include "exchange/GoodsGrid.h"
#include "exchange/GoodsSheetLayout.h"
#include "exchange/SheetRows.h"
#include "common/Windows1251.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace CsvGoodsFile {

namespace {

// The UTF-8 byte order mark. Left on the text, it would become part of the first heading and keep
// that from matching.
constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";

using Record = QList<QByteArray>;

// The heading line and the lines of the goods items, split into fields; the
// separators, quotes and line ends are ASCII in both encodings, so the bytes
// are split before they are decoded. end is where the last line read ends.
QList<Record> splitRecords(QByteArrayView text, char separator, qsizetype& end)
{
    QList<Record> records;
    Record record;
    QByteArray field;
    // True between quotes, where separators and line ends are plain text. A quote that is never
    // closed takes in the rest of the text.
    bool quoted = false;
    qsizetype at = 0;
    // The exchanges hand over the finished field and record and leave both empty for the next
    // line.
    const auto endRecord = [&] {
        record.append(std::exchange(field, {}));
        records.append(std::exchange(record, {}));
    };
    // Record 0 is sheet row 1, so the count of records equals the number of the last row read. An
    // empty line still gives a record with one empty field, which keeps the later row numbers
    // right.
    for (; at < text.size() && records.size() < SheetRows::LastGoodsSheetRow(); ++at) {
        const char byte = text[at];
        if (quoted) {
            if (byte != '"')
                field += byte;
            else if (at + 1 < text.size() && text[at + 1] == '"')
                field += text[++at];
            else
                quoted = false;
        } else if (byte == '"') {
            // A quote opens quoting in the middle of a field too: ab"c;d" is the single field
            // abc;d.
            quoted = true;
        } else if (byte == separator) {
            record.append(std::exchange(field, {}));
        } else if (byte == '\r' || byte == '\n') {
            // CR LF is one line end; taken as two, it would add an empty record after every line.
            if (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            endRecord();
        } else {
            field += byte;
        }
    }
    // Takes a last line without a line end. The record test covers a line such as "a;", whose last
    // field is empty. After the row limit both are empty, so nothing is added.
    if (at == text.size() && (!field.isEmpty() || !record.isEmpty()))
        endRecord();
    end = at;
    return records;
}

// The separator the first line uses most: ';', then TAB, then ','.
char separatorOf(QByteArrayView text)
{
    std::array<std::pair<char, int>, 3> counts{{{';', 0}, {'\t', 0}, {',', 0}}};
    // Separators inside quotes are not counted, so a comma within a quoted heading has no weight.
    // A doubled quote flips the state twice and changes nothing.
    bool quoted = false;
    for (const char byte : text) {
        if (byte == '"')
            quoted = !quoted;
        else if (!quoted && (byte == '\r' || byte == '\n'))
            break;
        for (auto& [separator, count] : counts)
            count += !quoted && byte == separator;
    }
    auto most = counts.begin();
    // Only a strictly larger count wins, so a tie goes to the earlier entry, and a line with no
    // separator gives ';'. In "a,b;c;d" the semicolon wins 2 to 1.
    for (auto candidate = counts.begin(); candidate != counts.end(); ++candidate) {
        if (candidate->second > most->second)
            most = candidate;
    }
    return most->first;
}

enum class Encoding
{
    Utf8,
    Windows1251,
    Unknown,
};

// Bytes of Windows-1251 that Russian texts use: the letters and the usual
// punctuation. Other code pages put their Cyrillic letters among the rest.
bool isUsual1251Byte(unsigned char byte)
{
    if (byte >= 0xC0)
        return true;
    static constexpr std::array<unsigned char, 26> kUsual{
        0x84, 0x85, 0x88, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x99, 0xA0, 0xA7,
        0xA8, 0xAA, 0xAB, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB8, 0xB9, 0xBA, 0xBB, 0xBF};
    return std::find(kUsual.begin(), kUsual.end(), byte) != kUsual.end();
}

bool isLower1251Letter(unsigned char byte)
{
    return byte >= 0xE0;
}

// Together with isLower1251Letter this covers 0xC0 to 0xFF; Ё and ё lie outside and count as
// neither.
bool isUpper1251Letter(unsigned char byte)
{
    return byte >= 0xC0 && byte < 0xE0;
}

// KOI8-R puts its capitals where Windows-1251 has small letters, so a KOI8-R
// text read as Windows-1251 has words whose small letters come before capitals.
bool looksLike1251(QByteArrayView text)
{
    // "Цена" in KOI8-R is E3 C5 CE C1, read here as a small letter before a capital, which counts
    // against Windows-1251. In Windows-1251 it is D6 E5 ED E0, a capital before a small letter.
    int smallThenCapital = 0;
    int capitalThenSmall = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80 && !isUsual1251Byte(byte))
            return false;
        if (at == 0)
            continue;
        const auto previous = static_cast<unsigned char>(text[at - 1]);
        smallThenCapital += isLower1251Letter(previous) && isUpper1251Letter(byte);
        capitalThenSmall += isUpper1251Letter(previous) && isLower1251Letter(byte);
    }
    // A tie is accepted, so texts all in capitals or all in small letters pass.
    return smallThenCapital <= capitalThenSmall;
}

Encoding encodingOf(QByteArrayView text)
{
    if (text.contains('\0'))
        return Encoding::Unknown; // UTF-16 and other wide encodings, or no text at all
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The QString has to be built before hasError() is asked, because decode() does its work only
    // when its result is converted.
    const QString decoded = utf8.decode(text);
    // UTF-8 goes first since its multi-byte rules are strict, while the Windows-1251 test is a
    // guess from letter order. Plain ASCII ends here too.
    if (!utf8.hasError())
        return Encoding::Utf8;
    return looksLike1251(text) ? Encoding::Windows1251 : Encoding::Unknown;
}

// The first matching column wins; case and surrounding blanks are ignored. Gives -1 when there is
// none.
int headingColumn(const QStringList& headings, QStringView name)
{
    for (qsizetype column = 0; column < headings.size(); ++column) {
        if (headings[column].trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return int(column);
    }
    return -1;
}

// Quotes a text that splitRecords would otherwise break up, and one with outer blanks, so that
// they are kept visibly. Чай "А" becomes "Чай ""А""". TAB and comma need no quotes, as the export
// separates with ';'.
QString csvField(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n') && text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

} // namespace

// Gives nullopt, with error set, only when the encoding is not recognised; an empty file is a
// valid empty list.
std::optional<QList<XlsGoodsRow>> ReadGoodsRows(QByteArrayView bytes, QString& error)
{
    const bool marked = bytes.startsWith(kUtf8Mark);
    const QByteArrayView text = marked ? bytes.sliced(kUtf8Mark.size()) : bytes;
    qsizetype end = 0;
    const QList<Record> records = splitRecords(text, separatorOf(text), end);
    // Only what the goods take is judged: a long file is not read to its end.
    const Encoding encoding = encodingOf(text.first(end));
    // The mark announces UTF-8, so a marked file that fails to decode is refused instead of being
    // tried as Windows-1251.
    if (encoding == Encoding::Unknown || (marked && encoding != Encoding::Utf8)) {
        error = u"кодировка файла не распознана: ожидается UTF-8 или Windows-1251"_s;
        return std::nullopt;
    }
    const auto decoded = [encoding](const QByteArray& field) {
        return encoding == Encoding::Utf8 ? QString::fromUtf8(field) : Windows1251::decode(field);
    };
    if (records.isEmpty())
        return QList<XlsGoodsRow>();

    QStringList headings;
    for (const QByteArray& field : records.first())
        headings.append(decoded(field));
    // This order is that of sheet columns 3 to 6, which the loop below relies on when it adds
    // goodsColumn to 3.
    std::array<int, 4> columns{headingColumn(headings, u"Штрих-код"),
                               headingColumn(headings, u"Наименование"),
                               headingColumn(headings, u"Отдел"), headingColumn(headings, u"Цена")};
    // Fixed positions serve only when no heading is known. With one known heading the others stay
    // -1 and their cells are left out. The first line is skipped as a heading either way.
    if (std::all_of(columns.begin(), columns.end(), [](int column) { return column < 0; }))
        columns = {2, 3, 4, 5}; // C to F

    SheetRows rows;
    for (qsizetype line = 1; line < records.size(); ++line) {
        const Record& record = records[line];
        // Sheet rows count from 1 and the heading is row 1, so record 1 is row 2.
        const qint64 sheetRow = line + 1;
        // A row counts as used even if its only text is in a column the goods do not take.
        if (std::any_of(record.begin(), record.end(),
                        [](const QByteArray& field) { return !field.isEmpty(); }))
            rows.MarkUsed(sheetRow);
        for (int goodsColumn = 0; goodsColumn < int(columns.size()); ++goodsColumn) {
            const int column = columns[goodsColumn];
            // Lines may be shorter than the heading. An empty field asks for no cell, just as a
            // missing one.
            if (column >= 0 && column < record.size() && !record[column].isEmpty())
                *rows.Cell(sheetRow, 3 + goodsColumn) = decoded(record[column]);
        }
    }
    return rows.TakeRows();
}

QByteArray ExportBytes(const StringGridModel& goods)
{
    QString text;
    const auto appendLine = [&text](const QStringList& cells) {
        for (qsizetype column = 0; column < cells.size(); ++column) {
            if (column > 0)
                text += u';';
            text += csvField(cells[column]);
        }
        text += u"\r\n"_s;
    };
    appendLine(GoodsSheetLayout::Headings());
    // Every item gets a line, blank or not, so item n is record n + 1 and returns to the same
    // sheet row when read.
    for (int item = 1; item <= GoodsGrid::kItemCount; ++item)
        appendLine(GoodsSheetLayout::ItemCells(goods, item));
    // ReadGoodsRows removes the mark again and, because of it, accepts nothing but UTF-8.
    return kUtf8Mark.toByteArray() + text.toUtf8();
}

// A failed write returns the text FileBytes put in error; success carries a message for the user.
ExchangeResult Export(const StringGridModel& goods, const QString& fileName)
{
    QString error;
    if (!FileBytes::Write(fileName, ExportBytes(goods), error))
        return ExchangeResult::Failure(error);
    return ExchangeResult::Success(u"Файл успешно сохранен!"_s);
}

} // namespace CsvGoodsFile
