// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/CsvGoodsFile.h"

#include "common/Windows1251.h"
#include "exchange/common/FileBytes.h"
#include "exchange/sheets/GoodsSheetLayout.h"
#include "exchange/sheets/SheetRows.h"
#include "params/GoodsSchema.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace CsvGoodsFile {

namespace {

constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";

using Record = QList<QByteArray>;

// The heading line and the lines of the goods items, split into fields; the
// separators, quotes and line ends are ASCII in both encodings, so the bytes
// are split before they are decoded. A quote opens a quoted field only at the
// field's start; elsewhere it is an ordinary character. end is where the last
// line read ends; nothing, with the line in openQuoteLine (from 1), when a
// quoted field is never closed.
std::optional<QList<Record>> splitRecords(QByteArrayView text, char separator, qsizetype& end,
                                          qsizetype& openQuoteLine)
{
    QList<Record> records;
    Record record;
    QByteArray field;
    bool quoted = false;
    bool fieldStart = true;
    qsizetype line = 1;
    qsizetype quoteLine = 0;
    qsizetype at = 0;
    const auto endField = [&] {
        record.append(std::exchange(field, {}));
        fieldStart = true;
    };
    for (; at < text.size() && records.size() < SheetRows::LastGoodsSheetRow(); ++at) {
        const char byte = text[at];
        if (byte == '\n')
            ++line;
        if (quoted) {
            if (byte != '"')
                field += byte;
            else if (at + 1 < text.size() && text[at + 1] == '"')
                field += text[++at];
            else
                quoted = false;
        } else if (byte == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            quoteLine = line;
        } else if (byte == separator) {
            endField();
        } else if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                ++at;
                ++line;
            }
            endField();
            records.append(std::exchange(record, {}));
        } else {
            field += byte;
            fieldStart = false;
        }
    }
    if (quoted) {
        openQuoteLine = quoteLine;
        return std::nullopt;
    }
    if (at == text.size() && (!field.isEmpty() || !record.isEmpty())) {
        endField();
        records.append(std::exchange(record, {}));
    }
    end = at;
    return records;
}

// The separator the first line uses most: ';', then TAB, then ','.
char separatorOf(QByteArrayView text)
{
    std::array<std::pair<char, int>, 3> counts{{{';', 0}, {'\t', 0}, {',', 0}}};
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

// The one byte that Windows-1251 leaves undefined.
constexpr unsigned char kUndefined1251Byte = 0x98;

// The letters of Windows-1251 above 0x7F: the Russian ones and those of the
// other Cyrillic alphabets (Ё, Ў, Ґ, І, Є, Ї, Ђ, Љ, Њ, ...).
bool is1251Letter(unsigned char byte)
{
    static constexpr std::array<unsigned char, 30> kOtherLetters{
        0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA1,
        0xA2, 0xA3, 0xA5, 0xA8, 0xAA, 0xAF, 0xB2, 0xB3, 0xB4, 0xB8, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF};
    return byte >= 0xC0 ||
           std::find(kOtherLetters.begin(), kOtherLetters.end(), byte) != kOtherLetters.end();
}

bool isLower1251Letter(unsigned char byte)
{
    return byte >= 0xE0;
}

bool isUpper1251Letter(unsigned char byte)
{
    return byte >= 0xC0 && byte < 0xE0;
}

// Every byte but one is defined in Windows-1251, so a text in another code page
// shows itself by what its letters become. KOI8-R puts its capitals where
// Windows-1251 has small letters: its words read with small letters before
// capitals. DOS (866) puts most small letters where Windows-1251 has signs
// (®, «, ¬): its words read with signs between other bytes above 0x7F, where
// a sign of a Windows-1251 text stands beside a space, a digit or a Latin letter.
bool looksLike1251(QByteArrayView text)
{
    constexpr int kOccasionalSigns = 3;
    int smallThenCapital = 0;
    int capitalThenSmall = 0;
    int signsInsideWords = 0;
    const auto byteAt = [&text](qsizetype at) { return static_cast<unsigned char>(text[at]); };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const unsigned char byte = byteAt(at);
        if (byte == kUndefined1251Byte)
            return false;
        if (at == 0)
            continue;
        const unsigned char previous = byteAt(at - 1);
        smallThenCapital += isLower1251Letter(previous) && isUpper1251Letter(byte);
        capitalThenSmall += isUpper1251Letter(previous) && isLower1251Letter(byte);
        signsInsideWords += byte >= 0x80 && !is1251Letter(byte) && previous >= 0x80 &&
                            at + 1 < text.size() && byteAt(at + 1) >= 0x80;
    }
    return smallThenCapital <= capitalThenSmall && signsInsideWords <= kOccasionalSigns;
}

Encoding encodingOf(QByteArrayView text)
{
    if (text.contains('\0'))
        return Encoding::Unknown; // UTF-16 and other wide encodings, or no text at all
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(text);
    if (!utf8.hasError())
        return Encoding::Utf8;
    return looksLike1251(text) ? Encoding::Windows1251 : Encoding::Unknown;
}

// A goods column by the usual spellings of its heading.
struct GoodsHeading final
{
    qint64 sheetColumn; // where the workbook import reads it, from 1
    QList<QString> spellings;
};

const QList<GoodsHeading>& goodsHeadings()
{
    static const QList<GoodsHeading> headings{
        {GoodsSchema::SheetColumn::Barcode, {u"Штрих-код"_s, u"Штрихкод"_s, u"Штрих код"_s}},
        {GoodsSchema::SheetColumn::Name, {u"Наименование"_s, u"Название"_s}},
        {GoodsSchema::SheetColumn::Department, {u"Отдел"_s, u"Секция"_s}},
        {GoodsSchema::SheetColumn::Price, {u"Цена"_s, u"Цена за единицу"_s}},
    };
    return headings;
}

int headingColumn(const QStringList& headings, const QList<QString>& spellings)
{
    for (qsizetype column = 0; column < headings.size(); ++column) {
        const QString heading = headings[column].trimmed();
        for (const QString& spelling : spellings) {
            if (heading.compare(spelling, Qt::CaseInsensitive) == 0)
                return int(column);
        }
    }
    return -1;
}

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

std::optional<QList<SheetGoodsRow>> ReadGoodsRows(QByteArrayView bytes, QString& error,
                                                  QList<QString>* notes)
{
    const bool marked = bytes.startsWith(kUtf8Mark);
    const QByteArrayView text = marked ? bytes.sliced(kUtf8Mark.size()) : bytes;
    qsizetype end = 0;
    qsizetype openQuoteLine = 0;
    const std::optional<QList<Record>> records =
        splitRecords(text, separatorOf(text), end, openQuoteLine);
    if (!records) {
        error = u"кавычка, открытая в строке %1, не закрыта до конца файла"_s.arg(openQuoteLine);
        return std::nullopt;
    }
    // Only what the goods take is judged: a long file is not read to its end.
    const Encoding encoding = encodingOf(text.first(end));
    if (encoding == Encoding::Unknown || (marked && encoding != Encoding::Utf8)) {
        error = u"кодировка файла не распознана: ожидается UTF-8 или Windows-1251"_s;
        return std::nullopt;
    }
    const auto decoded = [encoding](const QByteArray& field) {
        return encoding == Encoding::Utf8 ? QString::fromUtf8(field) : Windows1251::decode(field);
    };
    if (records->isEmpty())
        return QList<SheetGoodsRow>();

    QStringList headings;
    for (const QByteArray& field : records->first())
        headings.append(decoded(field));
    // Goods column (from 1, as in a workbook) -> field of a line (from 0).
    QList<std::pair<qint64, int>> columns;
    QStringList missing;
    for (const GoodsHeading& heading : goodsHeadings()) {
        const int field = headingColumn(headings, heading.spellings);
        if (field >= 0)
            columns.append({heading.sheetColumn, field});
        else
            missing.append(heading.spellings.first());
    }
    if (columns.isEmpty()) {
        for (const GoodsHeading& heading : goodsHeadings())
            columns.append({heading.sheetColumn, int(heading.sheetColumn - 1)}); // C to F
    } else if (!missing.isEmpty() && notes) {
        notes->append(u"в строке заголовков не найдены столбцы: %1"_s.arg(missing.join(u", ")));
    }
    const int fontField = headingColumn(headings, {GoodsSheetLayout::FontHeading()});
    if (fontField >= 0)
        columns.append({GoodsSchema::SheetColumn::Font, fontField});

    SheetRows rows;
    *rows.Cell(1, GoodsSchema::SheetColumn::Font) =
        fontField >= 0 ? GoodsSheetLayout::FontHeading() : QString();
    for (qsizetype line = 1; line < records->size(); ++line) {
        const Record& record = records->at(line);
        const qint64 sheetRow = line + 1;
        if (std::any_of(record.begin(), record.end(),
                        [](const QByteArray& field) { return !field.isEmpty(); }))
            rows.MarkUsed(sheetRow);
        for (const auto& [sheetColumn, field] : columns) {
            if (field < record.size() && !record[field].isEmpty())
                *rows.Cell(sheetRow, sheetColumn) = decoded(record[field]);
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
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item)
        appendLine(GoodsSheetLayout::ItemCells(goods, item));
    return kUtf8Mark.toByteArray() + text.toUtf8();
}

ExchangeResult Export(const StringGridModel& goods, const QString& fileName)
{
    QString error;
    if (!FileBytes::Write(fileName, ExportBytes(goods), error))
        return ExchangeResult::Failure(error);
    return ExchangeResult::Success(u"Файл успешно сохранен!"_s);
}

} // namespace CsvGoodsFile
