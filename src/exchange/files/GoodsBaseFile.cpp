// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/files/GoodsBaseFile.h"

#include "common/TmyIniFile.h"
#include "exchange/common/FileBytes.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"

#include <QFileInfo>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace GoodsBaseFile {

namespace {

using Name = TmyIniFile::Name;

// Ties one goods grid column to its key in the file; the same table drives writing and reading, so
// a change here alters both directions.
struct GoodsKey
{
    int column;
    Name name;
    QString defaultValue;
};

// In the order the keys are written.
std::array<GoodsKey, 5> goodsKeys()
{
    using namespace GoodsSchema;
    // The defaults serve LoadDocument alone; StoreDocument ignores them and writes an empty price
    // cell as an empty text, not as "0.00".
    return {{
        {GridColumn::Name, Name(u"Наименование"), QString()},
        {GridColumn::Font, Name(u"Тип шрифта"), ValueLists::NarrowFont.toString()},
        {GridColumn::Barcode, Name(u"Штрих-код"), QString()},
        {GridColumn::Price, Name(u"Цена"), u"0.00"_s},
        {GridColumn::Department, Name(u"Отдел/Услуга"), u"0"_s},
    }};
}

// The item number is joined to this stem, so item 12 has the section "ТОВАР_#12".
Name sectionStem()
{
    return Name(u"ТОВАР_#");
}

} // namespace

// Item n is grid row n, so row 0 is never written.
void StoreDocument(const StringGridModel& goods, TmyIniFile& document)
{
    const std::array<GoodsKey, 5> keys = goodsKeys();
    const Name stem = sectionStem();
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item) {
        const TmyIniFile::SectionId section = document.SectionForWriting(Name(stem, item));
        for (const GoodsKey& key : keys)
            document.WriteString(section, key.name, goods.Cells(key.column, item));
    }
}

void LoadDocument(const TmyIniFile& document, StringGridModel& goods)
{
    const std::array<GoodsKey, 5> keys = goodsKeys();
    const Name stem = sectionStem();
    // Lives until the function returns, so it spans the SetCells calls of all 6000 items, five for
    // each.
    const StringGridModel::GatheredChanges gathered(goods);
    QString text;
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item) {
        // The document is const here, so a missing section is not added; its keys are still read
        // below, and their defaults overwrite whatever the row held.
        const TmyIniFile::SectionId section = document.FindSection(Name(stem, item));
        for (const GoodsKey& key : keys) {
            document.ReadString(section, key.name, key.defaultValue, text);
            goods.SetCells(key.column, item, text);
        }
    }
}

ExchangeResult Save(const StringGridModel& goods, const QString& fileName)
{
    TmyIniFile document(fileName);
    // Stops before the update, so a file whose contents could not be read is not replaced by the
    // goods sections alone.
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
    // Comes first, so that nothing is created or opened under such a name.
    if (const std::optional<QString> notRegular = FileBytes::NotRegularFileMessage(fileName))
        return ExchangeResult::Failure(*notRegular);
    QString error;
    // The new file has no sections, so the load goes on and sets every item to the defaults; if
    // creating it fails, the grid stays untouched.
    if (!QFileInfo::exists(fileName) && !FileBytes::Write(fileName, {}, error))
        return ExchangeResult::Failure(error);
    const TmyIniFile document(fileName);
    if (!document.IsReadable())
        return ExchangeResult::Failure(
            FileBytes::ReadFailedMessage(fileName, document.ErrorString()));
    // The grid is first changed here, after every check that can fail.
    LoadDocument(document, goods);
    return ExchangeResult::Success();
}

} // namespace GoodsBaseFile
