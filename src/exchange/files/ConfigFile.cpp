// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/files/ConfigFile.h"

#include "common/TmyIniFile.h"
#include "exchange/common/FileBytes.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"

#include <optional>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace ConfigFile {

namespace {

QString narrowFont()
{
    return ValueLists::NarrowFont.toString();
}

using Name = TmyIniFile::Name;

// One text of a record: the section it is kept in (the record number follows),
// its key and the value a missing key gives.
struct KeySpec
{
    Name sectionStem;
    Name name;
    // Used on reading only; writing passes it over and stores the text as it is, even when empty.
    QString defaultValue;
};

// The position of a key in the array is also the index of its text in the TConfig record.
// Reordering the keys would therefore store texts under the wrong names, and N must not exceed the
// number of texts in a record.
template <std::size_t N> using RecordKeys = std::array<KeySpec, N>;

RecordKeys<8> operatorKeys()
{
    // Only the position lives in the sections with "_#".
    const Name section(u"CFGKKT_ОПЕРАТОР");
    return {{
        {Name(u"CFGKKT_ОПЕРАТОР_#"), Name(u"Должность"), QString()},
        {section, Name(u"Шрифт должности"), narrowFont()},
        {section, Name(u"Фамилия(Строка 1)"), QString()},
        {section, Name(u"Шрифт Фамилии(Строка 1)"), narrowFont()},
        {section, Name(u"Фамилия(Строка 2)"), QString()},
        {section, Name(u"Шрифт Фамилии(Строка 2)"), narrowFont()},
        {section, Name(u"Пароль"), QString()},
        {section, Name(u"ИНН Кассира"), QString()},
    }};
}

// A missing price or department is read as an empty text, not as the "0.00" and "0" that
// GoodsGrid::Reset sets.
RecordKeys<5> goodsKeys()
{
    const Name section(u"CFGKKT_ТОВАР_#");
    return {{
        {section, Name(u"Наименование"), QString()},
        {section, Name(u"Тип Шрифта"), narrowFont()},
        {section, Name(u"Штрих-код"), QString()},
        {section, Name(u"Цена"), QString()},
        {section, Name(u"Отдел/Услуга"), QString()},
    }};
}

RecordKeys<4> groupKeys()
{
    const Name section(u"CFGKKT_ПРИЗНАК_ПР_#");
    return {{
        {section, Name(u"Наименование отдела/услуги"), QString()},
        {section, Name(u"Тип Шрифта Наименования"), narrowFont()},
        {section, Name(u"Признак ПР(Значение)"), QString()},
        {section, Name(u"Признак ПР(Наименование)"), QString()},
    }};
}

RecordKeys<2> klisheKeys()
{
    const Name section(u"CFGKKT_КЛИШЕ_СТРОКА_#");
    return {{
        {section, Name(u"Наименование"), QString()},
        {section, Name(u"Тип шрифта"), narrowFont()},
    }};
}

// Calls enter(section, part, record) before the keys of each section in turn and
// visit(key, text, default) for every key, in the order the file is written;
// Config is TConfig or const TConfig. The agent entry without a key is passed
// over.
template <typename Config, typename Enter, typename Visit>
void forEachKey(Config& config, Enter&& enter, Visit&& visit)
{
    // The parts without numbered records, this one and the agents, are entered once with record 0,
    // so a RecordChoice takes or leaves them as a whole.
    enter(Name(u"GSM"), Part::Gsm, 0);
    for (int entry = 0; entry < TConfig::kGsmCount; ++entry)
        visit(Name(GsmKeyName(entry)), config.Gsm[entry], QString());

    const auto records = [&enter, &visit](Part part, auto& array, const auto& keys) {
        for (std::size_t record = 0; record < array.size(); ++record) {
            for (std::size_t text = 0; text < keys.size(); ++text) {
                const KeySpec& key = keys[text];
                // Enters a section at the first key of a record and wherever the stem differs from
                // the previous key's. An operator record thus enters two sections, the second at
                // its font key, while a goods record enters one. Keys that share a section must
                // stay next to each other in the table.
                if (text == 0 || key.sectionStem.bytes() != keys[text - 1].sectionStem.bytes())
                    enter(Name(key.sectionStem, int(record)), part, int(record));
                visit(key.name, array[record][text], key.defaultValue);
            }
        }
    };
    records(Part::Operators, config.Tarn.Oper, operatorKeys());
    records(Part::Goods, config.Tarn.PredmRasch, goodsKeys());
    records(Part::Groups, config.Tarn.RpiznPredmRasch, groupKeys());
    records(Part::Cliche, config.Tarn.Klishe, klisheKeys());

    enter(Name(u"CFGKKT_ПАРАМЕТРЫ_АГЕНТА"), Part::Agents, 0);
    const QString font = narrowFont();
    for (int entry = 0; entry < TConfig_Tarn::kAgentCount; ++entry) {
        auto& agent = config.Tarn.Agent[entry];
        const QString valueKey = AgentValueKeyName(entry);
        // An entry without a key is neither written nor read, so ReadDocument leaves its texts in
        // config as they were.
        if (valueKey.isEmpty())
            continue;
        visit(Name(valueKey), agent[0], QString());
        visit(Name(AgentFontKeyName(entry)), agent[1], font);
    }
}

// Calls visit(grid, column, row, text) for every mirrored cell.
template <typename Config, typename Visit>
void forEachCell(Config& config, const ConfigGrids& grids, Visit&& visit)
{
    // Row 0 and column 0 of the grids lie outside the mirror: text t of record r sits in column t
    // + 1, row r + 1. The third text of goods record 0 is therefore in column 3, row 1.
    for (int entry = 0; entry < TConfig::kGsmCount; ++entry)
        visit(grids.sgGsm, 1, entry + 1, config.Gsm[entry]);

    const auto records = [&visit](auto& array, StringGridModel& grid) {
        for (std::size_t record = 0; record < array.size(); ++record) {
            for (std::size_t text = 0; text < array[record].size(); ++text)
                visit(grid, int(text) + 1, int(record) + 1, array[record][text]);
        }
    };
    records(config.Tarn.Oper, grids.sgOper);
    records(config.Tarn.PredmRasch, grids.SGBase);
    records(config.Tarn.RpiznPredmRasch, grids.sgUsl);
    records(config.Tarn.Klishe, grids.sgKl);
    // Unlike forEachKey, this covers all agent entries, with or without a key in the file.
    records(config.Tarn.Agent, grids.sgAgents);
}

} // namespace

// Overwrites each mirrored text in config with its cell. ShowConfig makes the same walk in the
// other direction, so both agree on which cell belongs to which text.
void GatherConfig(const ConfigGrids& grids, TConfig& config)
{
    forEachCell(config, grids, [](const StringGridModel& grid, int column, int row, QString& text) {
        text = grid.Cells(column, row);
    });
}

// The gathering objects work for as long as they live, so they must stay named locals that outlast
// the forEachCell call. There is one for each grid that forEachCell visits; a grid added there
// needs its own here.
void ShowConfig(const TConfig& config, const ConfigGrids& grids)
{
    // Views hear of each grid's cells once.
    const StringGridModel::GatheredChanges gsm(grids.sgGsm);
    const StringGridModel::GatheredChanges operators(grids.sgOper);
    const StringGridModel::GatheredChanges goods(grids.SGBase);
    const StringGridModel::GatheredChanges groups(grids.sgUsl);
    const StringGridModel::GatheredChanges klishe(grids.sgKl);
    const StringGridModel::GatheredChanges agents(grids.sgAgents);
    // A loaded cell that differs is not what the register holds: it is marked.
    forEachCell(config, grids, [](StringGridModel& grid, int column, int row, const QString& text) {
        const StringGridModel::MarkedEdit edit(grid);
        grid.SetCells(column, row, text);
    });
}

namespace {

// The chosen records' keys into the document; sections of the others are
// neither made nor touched.
void WriteChosen(const TConfig& config, TmyIniFile& document, const RecordChoice& chosen)
{
    // Shared by the two callbacks below: the first sets it on entering a section, the second
    // writes only while it holds a value. It is empty while the walk passes a record that was not
    // chosen.
    std::optional<TmyIniFile::SectionId> section;
    forEachKey(
        config,
        [&](const Name& name, Part part, int record) {
            // The choice is asked once per section, so twice for each operator. It has to give the
            // same answer both times, or only a part of the record is written.
            section = chosen(part, record) ? std::optional(document.SectionForWriting(name))
                                           : std::nullopt;
        },
        [&](const Name& key, const QString& text, const QString&) {
            if (section)
                document.WriteMarkedString(*section, key, text);
        });
}

bool everyRecord(Part, int)
{
    return true;
}

} // namespace

void WriteDocument(const TConfig& config, TmyIniFile& document)
{
    WriteChosen(config, document, everyRecord);
}

// Walks the same key tables as WriteChosen, so whatever is written under a name is looked up under
// that name. The section found on entering serves all keys visited until the next one is entered.
void ReadDocument(const TmyIniFile& document, TConfig& config)
{
    TmyIniFile::SectionId section;
    forEachKey(
        config, [&](const Name& name, Part, int) { section = document.FindSection(name); },
        [&](const Name& key, QString& text, const QString& defaultValue) {
            document.ReadMarkedString(section, key, defaultValue, text);
        });
}

// Loads the existing file first, changes the chosen records in that document and then saves it, so
// a partial choice works on top of what the file already holds.
ExchangeResult UpdateConfigFile(const TConfig& config, const QString& fileName,
                                const RecordChoice& chosen)
{
    TmyIniFile document(fileName);
    // An unreadable file ends the update here, before UpdateFile is reached.
    if (!document.IsReadable())
        return ExchangeResult::Failure(
            FileBytes::ReadFailedMessage(fileName, document.ErrorString()));
    WriteChosen(config, document, chosen);
    if (!document.UpdateFile(TmyIniFile::NewFile::OwnerOnly))
        return ExchangeResult::Failure(
            FileBytes::WriteFailedMessage(fileName, document.ErrorString()));
    return ExchangeResult::Success();
}

// Writes every record, but still into the document loaded from fileName rather than into a new
// one.
ExchangeResult WriteConfigFile(const TConfig& config, const QString& fileName)
{
    return UpdateConfigFile(config, fileName, everyRecord);
}

ExchangeResult ReadConfigFile(const QString& fileName, TConfig& config)
{
    // Has to come before the document opens the file, since opening a pipe without a writer would
    // wait for one.
    if (const std::optional<QString> notRegular = FileBytes::NotRegularFileMessage(fileName))
        return ExchangeResult::Failure(*notRegular);
    const TmyIniFile document(fileName);
    if (!document.IsReadable())
        return ExchangeResult::Failure(
            FileBytes::ReadFailedMessage(fileName, document.ErrorString()));
    // Reached only once the file has been read, so a failure above leaves config unchanged.
    ReadDocument(document, config);
    return ExchangeResult::Success();
}

// These texts are the keys in the file itself: with any change of spelling, values saved under the
// old key are no longer found. An index outside 0 to 5 gives an empty name.
QString GsmKeyName(int index)
{
    switch (index) {
    case 0:
        return u"Имя сервера ОФД"_s;
    case 1:
        return u"Порт сервера ОФД"_s;
    case 2:
        return u"PIN-код сим карты"_s;
    case 3:
        return u"APN строка для подключения к Internet"_s;
    case 4:
        return u"Логин для подключения к Internet"_s;
    case 5:
        return u"Пароль для подключения к Internet"_s;
    default:
        return QString();
    }
}

namespace {

// The agent keys' common part; the row with the transfer operator's INN has
// none, so from entry 4 on each name is that of the next row.
QString agentKeyStem(int index)
{
    // The spacing is part of the keys: entries 4 to 7 have no blank before the number sign,
    // entries 8 and 9 have one.
    switch (index) {
    case 0:
        return u"Телефон Поставщика"_s;
    case 1:
        return u"Телефон Платежного Агента"_s;
    case 2:
        return u"Телефон Оператора По Приему Платежей"_s;
    case 3:
        return u"Телефон Оператора Перевода"_s;
    case 4:
        return u"Адрес Оператора Перевода (Строка#1)"_s;
    case 5:
        return u"Адрес Оператора Перевода (Строка#2)"_s;
    case 6:
        return u"Адрес Оператора Перевода (Строка#3)"_s;
    case 7:
        return u"Адрес Оператора Перевода (Строка#4)"_s;
    case 8:
        return u"Наименование Оператора Перевода (Строка #1)"_s;
    case 9:
        return u"Наименование Оператора Перевода (Строка #2)"_s;
    case 10:
        return u"Операция Платежного Агента"_s;
    default:
        return QString();
    }
}

} // namespace

// An empty stem is returned without the suffix, because forEachKey recognises an entry without a
// key by the empty name. Entry 0 gives "Телефон Поставщика (Наименование)".
QString AgentValueKeyName(int index)
{
    const QString stem = agentKeyStem(index);
    return stem.isEmpty() ? stem : stem + u" (Наименование)"_s;
}

// Empty for exactly the same entries as AgentValueKeyName, which is why forEachKey tests only the
// value's key.
QString AgentFontKeyName(int index)
{
    const QString stem = agentKeyStem(index);
    return stem.isEmpty() ? stem : stem + u" (Тип Шрифта)"_s;
}

} // namespace ConfigFile
