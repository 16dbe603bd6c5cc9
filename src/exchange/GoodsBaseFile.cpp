/*
 * Keeps the goods grid in an INI document, with one section per goods item and one key per column.
 * Save and Load deal with the file and its errors, while StoreDocument and LoadDocument only move
 * values between grid and document. Both directions walk the same goodsKeys table, so a key name
 * or column changed there changes for writing and reading together.
 */
#include "exchange/GoodsBaseFile.h"

#include "exchange/FileBytes.h"
#include "exchange/GoodsGrid.h"
#include "params/StringGridModel.h"
#include "common/TmyIniFile.h"
#include "params/ValueLists.h"

#include <QFileInfo>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace GoodsBaseFile {

namespace {

// Ties a grid column to its key in the file; defaultValue is used on loading only, when the
// document is asked for the key.
struct GoodsKey
{
    GoodsGrid::Column column;
    QString name;
    QString defaultValue;
};

// In the order the keys are written.
std::array<GoodsKey, 5> goodsKeys()
{
    using namespace GoodsGrid;
    return {{
        {NameColumn, u"Наименование"_s, QString()},
        {FontColumn, u"Тип шрифта"_s, ValueLists::NarrowFont.toString()},
        {BarcodeColumn, u"Штрих-код"_s, QString()},
        {PriceColumn, u"Цена"_s, u"0.00"_s},
        {DepartmentColumn, u"Отдел/Услуга"_s, u"0"_s},
    }};
}

// Item 7 gives the section ТОВАР_#7, without leading zeros. Existing files are found by this exact
// name.
QString sectionName(int item)
{
    return u"ТОВАР_#"_s + QString::number(item);
}

} // namespace

void StoreDocument(const StringGridModel& goods, TmyIniFile& document)
{
    const std::array<GoodsKey, 5> keys = goodsKeys();
    for (int item = 1; item <= GoodsGrid::kItemCount; ++item) {
        const QString section = sectionName(item);
        for (const GoodsKey& key : keys)
            document.WriteString(section, key.name, goods.Cells(key.column, item));
    }
}

// Writes the five columns of each item, found or not, so values from before the load do not
// survive in them and no reset is needed first.
void LoadDocument(const TmyIniFile& document, StringGridModel& goods)
{
    const std::array<GoodsKey, 5> keys = goodsKeys();
    for (int item = 1; item <= GoodsGrid::kItemCount; ++item) {
        const QString section = sectionName(item);
        for (const GoodsKey& key : keys)
            goods.SetCells(key.column, item,
                           document.ReadString(section, key.name, key.defaultValue));
    }
}

ExchangeResult Save(const StringGridModel& goods, const QString& fileName)
{
    // The document is built from the file before the grid values go in, and a file that cannot be
    // read ends the save before UpdateFile is reached.
    TmyIniFile document(fileName);
    if (!document.IsReadable())
        return ExchangeResult::Failure(
            FileBytes::ReadFailedMessage(fileName, document.ErrorString()));
    StoreDocument(goods, document);
    if (!document.UpdateFile())
        return ExchangeResult::Failure(
            FileBytes::WriteFailedMessage(fileName, document.ErrorString()));
    return ExchangeResult::Success();
}

ExchangeResult Load(StringGridModel& goods, const QString& fileName)
{
    QString error;
    // A missing file is first created empty, so loading a new name ends with a file on disk and a
    // grid of default values. If it cannot be created, the grid stays untouched.
    if (!QFileInfo::exists(fileName) && !FileBytes::Write(fileName, {}, error))
        return ExchangeResult::Failure(error);
    const TmyIniFile document(fileName);
    if (!document.IsReadable())
        return ExchangeResult::Failure(
            FileBytes::ReadFailedMessage(fileName, document.ErrorString()));
    LoadDocument(document, goods);
    return ExchangeResult::Success();
}

} // namespace GoodsBaseFile
