#include "exchange/GoodsConverter.h"

#include "exchange/FileBytes.h"
#include "exchange/GoodsBaseFile.h"
#include "exchange/GoodsGrid.h"
#include "exchange/OneCExchangeFile.h"
#include "exchange/SpreadsheetGoods.h"
#include "params/StringGridModel.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace GoodsConverter {

namespace {

enum class Format
{
    GoodsBase,
    OneC,
    Excel,
    Unknown,
};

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
    const Format input = formatOf(inPath);
    const Format output = formatOf(outPath);
    if (input == Format::Unknown)
        return ExchangeResult::Failure(
            unknownFormatMessage(inPath, u"*.dbtarn, *.1cdb, *.xls, *.xlsx, *.ods или *.csv"_s));
    const bool toSpreadsheet = SpreadsheetGoods::CanExport(outPath);
    if (output != Format::GoodsBase && output != Format::OneC && !toSpreadsheet)
        return ExchangeResult::Failure(
            unknownFormatMessage(outPath, u"*.dbtarn, *.1cdb, *.xlsx или *.csv"_s));
    // Loading a goods base file creates a missing one; a conversion must not.
    if (!QFileInfo::exists(inPath))
        return ExchangeResult::Failure(FileBytes::ReadFailedMessage(inPath, u"файл не найден"_s));

    StringGridModel goods(GoodsGrid::kColumnCount, GoodsGrid::kRowCount);
    ExchangeResult loaded;
    switch (input) {
    case Format::GoodsBase:
        loaded = GoodsBaseFile::Load(goods, inPath);
        break;
    case Format::OneC:
        loaded = OneCExchangeFile::Import(goods, inPath);
        break;
    case Format::Excel:
        loaded = SpreadsheetGoods::Import(inPath, goods, xlsReaderProgram);
        break;
    case Format::Unknown:
        Q_UNREACHABLE();
    }
    if (!loaded.ok)
        return loaded;

    const ExchangeResult saved = toSpreadsheet ? SpreadsheetGoods::Export(goods, outPath)
                                 : output == Format::GoodsBase
                                     ? GoodsBaseFile::Save(goods, outPath)
                                     : OneCExchangeFile::Export(goods, outPath);
    return saved.ok ? ExchangeResult::Success({}, loaded.changes) : saved;
}

} // namespace GoodsConverter
