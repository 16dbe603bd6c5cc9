// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/GoodsConverter.h"

#include "exchange/common/FileBytes.h"
#include "exchange/files/GoodsBaseFile.h"
#include "exchange/onec/OneCExchangeFile.h"
#include "exchange/sheets/SpreadsheetGoods.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace GoodsConverter {

namespace {

// These two lists are only shown in messages; the decisions are made by formatOf and
// SpreadsheetGoods, so a new format has to be added in both places.
const QString kReadableFormats = u"*.dbtarn, *.1cdb, *.xls, *.xlsx, *.ods или *.csv"_s;
const QString kWritableFormats = u"*.dbtarn, *.1cdb, *.xlsx или *.csv"_s;

enum class Format
{
    GoodsBase,
    OneC,
    Excel,
    Unknown,
};

// Goes by the extension alone, in any letter case, and never opens the file: base.DBTARN is a
// goods base. Excel stands for every spreadsheet that can be imported, which does not mean it can
// be written too.
Format formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"dbtarn")
        return Format::GoodsBase;
    if (suffix == u"1cdb")
        return Format::OneC;
    if (SpreadsheetGoods::CanImport(path))
        return Format::Excel;
    return Format::Unknown;
}

QString unknownFormatMessage(const QString& path, const QString& expected)
{
    return u"Неизвестный формат файла \"%1\": ожидается %2"_s.arg(QDir::toNativeSeparators(path),
                                                                  expected);
}

} // namespace

ExchangeResult ConvertGoodsBase(const QString& inPath, const QString& outPath,
                                const QString& xlsReaderProgram)
{
    // An unwritable output is refused before the input is read. With an unknown input this check
    // is passed over, so that LoadGoods reports the input as the first problem.
    if (formatOf(inPath) != Format::Unknown && !CanSave(outPath))
        return ExchangeResult::Failure(unknownFormatMessage(outPath, kWritableFormats));
    // A grid of its own holds the goods between the two steps; a failed load returns before the
    // output is touched.
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    const ExchangeResult loaded = LoadGoods(inPath, goods, xlsReaderProgram);
    if (!loaded.ok)
        return loaded;
    const ExchangeResult saved = SaveGoods(goods, outPath);
    // Only the load knows which values were changed, so its list is carried into the final
    // success; a failed save is returned as it is.
    return saved.ok ? ExchangeResult::Success({}, loaded.changes) : saved;
}

ExchangeResult LoadGoods(const QString& inPath, StringGridModel& goods,
                         const QString& xlsReaderProgram)
{
    const Format input = formatOf(inPath);
    // Loading a goods base file creates a missing one; a conversion must not.
    if (input != Format::Unknown && !QFileInfo::exists(inPath))
        return ExchangeResult::Failure(FileBytes::ReadFailedMessage(inPath, u"файл не найден"_s));

    // An unknown format leaves the switch for the message below. There is no default label, so a
    // compiler can warn when a new Format value is not handled.
    switch (input) {
    case Format::GoodsBase:
        return GoodsBaseFile::Load(goods, inPath);
    case Format::OneC:
        return OneCExchangeFile::Import(goods, inPath);
    case Format::Excel:
        return SpreadsheetGoods::Import(inPath, goods, xlsReaderProgram);
    case Format::Unknown:
        break;
    }
    return ExchangeResult::Failure(unknownFormatMessage(inPath, kReadableFormats));
}

ExchangeResult SaveGoods(const StringGridModel& goods, const QString& outPath)
{
    // Asked before formatOf, which cannot tell writable spreadsheets from those that are only
    // readable. A spreadsheet reaching the Excel case below is therefore one that can be imported
    // but not exported, and it is refused.
    if (SpreadsheetGoods::CanExport(outPath))
        return SpreadsheetGoods::Export(goods, outPath);
    switch (formatOf(outPath)) {
    case Format::GoodsBase:
        return GoodsBaseFile::Save(goods, outPath);
    case Format::OneC:
        return OneCExchangeFile::Export(goods, outPath);
    case Format::Excel:
    case Format::Unknown:
        break;
    }
    return ExchangeResult::Failure(unknownFormatMessage(outPath, kWritableFormats));
}

// Has to accept the same files as SaveGoods, since ConvertGoodsBase relies on it to refuse an
// output early.
bool CanSave(const QString& outPath)
{
    const Format output = formatOf(outPath);
    return output == Format::GoodsBase || output == Format::OneC ||
           SpreadsheetGoods::CanExport(outPath);
}

} // namespace GoodsConverter
