/*
 * Moves the register configuration between three places: the editing grids, a TConfig and an INI
 * document. Two templates hold the whole mapping, forEachKey for the document and forEachCell for
 * the grids, and each public transfer passes one of them a small lambda that copies in its
 * direction. Saving therefore runs GatherConfig, then WriteConfigFile; loading runs
 * ReadConfigFile, then ShowConfig. Because a text is found by its index in a record, the key
 * lists, the TConfig arrays and the grid columns must keep the same order.
 */
#include "exchange/ConfigFile.h"

#include "exchange/FileBytes.h"
#include "params/StringGridModel.h"
#include "common/TmyIniFile.h"
#include "params/ValueLists.h"

#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace ConfigFile {

namespace {

QString narrowFont()
{
    return ValueLists::NarrowFont.toString();
}

// One text of a record: the section it is kept in (the record number follows),
// its key and the value a missing key gives.
struct KeySpec
{
    QString sectionPrefix;
    QString name;
    QString defaultValue;
};

// Key i names text i of a record, the text forEachCell puts in column i + 1. Reordering a list
// would store texts under each other's keys.
template <std::size_t N> using RecordKeys = std::array<KeySpec, N>;

// For record 2 the position is kept in section CFGKKT_ОПЕРАТОР_#2, while the other seven texts are
// in CFGKKT_ОПЕРАТОР2. Both spellings are part of the file format.
RecordKeys<8> operatorKeys()
{
    // Only the position lives in the sections with "_#".
    const QString section = u"CFGKKT_ОПЕРАТОР"_s;
    return {{
        {u"CFGKKT_ОПЕРАТОР_#"_s, u"Должность"_s, QString()},
        {section, u"Шрифт должности"_s, narrowFont()},
        {section, u"Фамилия(Строка 1)"_s, QString()},
        {section, u"Шрифт Фамилии(Строка 1)"_s, narrowFont()},
        {section, u"Фамилия(Строка 2)"_s, QString()},
        {section, u"Шрифт Фамилии(Строка 2)"_s, narrowFont()},
        {section, u"Пароль"_s, QString()},
        {section, u"ИНН Кассира"_s, QString()},
    }};
}

// All five texts of a goods item share one numbered section; only the font has a default that is
// not empty.
RecordKeys<5> goodsKeys()
{
    const QString section = u"CFGKKT_ТОВАР_#"_s;
    return {{
        {section, u"Наименование"_s, QString()},
        {section, u"Тип Шрифта"_s, narrowFont()},
        {section, u"Штрих-код"_s, QString()},
        {section, u"Цена"_s, QString()},
        {section, u"Отдел/Услуга"_s, QString()},
    }};
}

// One numbered section per record, with names and values each followed by what belongs to them in
// grid column order.
RecordKeys<4> groupKeys()
{
    const QString section = u"CFGKKT_ПРИЗНАК_ПР_#"_s;
    return {{
        {section, u"Наименование отдела/услуги"_s, QString()},
        {section, u"Тип Шрифта Наименования"_s, narrowFont()},
        {section, u"Признак ПР(Значение)"_s, QString()},
        {section, u"Признак ПР(Наименование)"_s, QString()},
    }};
}

// Each line of the header text has its own section, numbered from 0, holding the text and its
// font.
RecordKeys<2> klisheKeys()
{
    const QString section = u"CFGKKT_КЛИШЕ_СТРОКА_#"_s;
    return {{
        {section, u"Наименование"_s, QString()},
        {section, u"Тип шрифта"_s, narrowFont()},
    }};
}

// Calls visit(section, key, text, default) for every key in the order the file
// is written; Config is TConfig or const TConfig.
template <typename Config, typename Visit> void forEachKey(Config& config, Visit&& visit)
{
    // These entries share one section without a number, so the key name alone tells them apart.
    const QString gsmSection = u"GSM"_s;
    for (int entry = 0; entry < TConfig::kGsmCount; ++entry)
        visit(gsmSection, GsmKeyName(entry), config.Gsm[entry], QString());

    // The key list sets how many texts are visited, so a record must hold at least that many.
    // Record numbers in the file start at 0, while grid rows start at 1.
    const auto records = [&visit](auto& array, const auto& keys) {
        for (std::size_t record = 0; record < array.size(); ++record) {
            const QString number = QString::number(record);
            for (std::size_t text = 0; text < keys.size(); ++text) {
                const KeySpec& key = keys[text];
                visit(key.sectionPrefix + number, key.name, array[record][text], key.defaultValue);
            }
        }
    };
    records(config.Tarn.Oper, operatorKeys());
    records(config.Tarn.PredmRasch, goodsKeys());
    records(config.Tarn.RpiznPredmRasch, groupKeys());
    records(config.Tarn.Klishe, klisheKeys());

    // Agents do not fit the records helper: the section is the same for all of them and the key
    // changes with the entry.
    const QString agentSection = u"CFGKKT_ПАРАМЕТРЫ_АГЕНТА"_s;
    for (int entry = 0; entry < TConfig_Tarn::kAgentCount; ++entry) {
        // Text 0 is the value and text 1 its font, the order in which forEachCell shows them in
        // columns 1 and 2.
        auto& agent = config.Tarn.Agent[entry];
        visit(agentSection, AgentValueKeyName(entry), agent[0], QString());
        visit(agentSection, AgentFontKeyName(entry), agent[1], narrowFont());
    }
}

// Calls visit(grid, column, row, text) for every mirrored cell.
template <typename Config, typename Visit>
void forEachCell(Config& config, const ConfigGrids& grids, Visit&& visit)
{
    // Row 0 and column 0 are skipped here and below, so the transfers leave them alone. Entry 0 is
    // the cell in column 1, row 1.
    for (int entry = 0; entry < TConfig::kGsmCount; ++entry)
        visit(grids.sgGsm, 1, entry + 1, config.Gsm[entry]);

    // Bounds come from the arrays themselves, so every text of a record has a cell, even one
    // without a key in the document.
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
    records(config.Tarn.Agent, grids.sgAgents);
}

} // namespace

// Overwrites each mirrored text of config with its cell, so nothing from before remains in them.
void GatherConfig(const ConfigGrids& grids, TConfig& config)
{
    forEachCell(config, grids, [](const StringGridModel& grid, int column, int row, QString& text) {
        text = grid.Cells(column, row);
    });
}

void ShowConfig(const TConfig& config, const ConfigGrids& grids)
{
    // A loaded cell that differs is not what the register holds: it is marked.
    forEachCell(config, grids, [](StringGridModel& grid, int column, int row, const QString& text) {
        // Must stay alive until SetCells has run, so that the change is made as a marked edit.
        const StringGridModel::MarkedEdit edit(grid);
        grid.SetCells(column, row, text);
    });
}

// Changes the document in memory; WriteConfigFile is what calls for the file to be updated.
void WriteDocument(const TConfig& config, TmyIniFile& document)
{
    forEachKey(config, [&document](const QString& section, const QString& key, const QString& text,
                                   const QString&) {
        // An entry without a key name is left out, as it would have nothing to be found by.
        if (!key.isEmpty())
            document.WriteMarkedString(section, key, text);
    });
}

void ReadDocument(const TmyIniFile& document, TConfig& config)
{
    forEachKey(config, [&document](const QString& section, const QString& key, QString& text,
                                   const QString& defaultValue) {
        // A missing key gives the default, but an entry without a key name keeps the text config
        // already had. A caller that wants it blank must pass a fresh TConfig.
        if (!key.isEmpty())
            text = document.ReadMarkedString(section, key, defaultValue);
    });
}

ExchangeResult WriteConfigFile(const TConfig& config, const QString& fileName)
{
    // Opens the existing file first, so the record texts are written into what it already holds.
    TmyIniFile document(fileName);
    if (!document.IsReadable())
        return ExchangeResult::Failure(
            FileBytes::ReadFailedMessage(fileName, document.ErrorString()));
    WriteDocument(config, document);
    // The texts include operator passwords and the SIM card's PIN, hence the owner-only mode for a
    // new file.
    if (!document.UpdateFile(TmyIniFile::NewFile::OwnerOnly))
        return ExchangeResult::Failure(
            FileBytes::WriteFailedMessage(fileName, document.ErrorString()));
    return ExchangeResult::Success();
}

ExchangeResult ReadConfigFile(const QString& fileName, TConfig& config)
{
    // On failure config is untouched, since nothing is copied before this check passes.
    const TmyIniFile document(fileName);
    if (!document.IsReadable())
        return ExchangeResult::Failure(
            FileBytes::ReadFailedMessage(fileName, document.ErrorString()));
    ReadDocument(document, config);
    return ExchangeResult::Success();
}

// The names are looked up literally in saved files; a changed spelling would make existing values
// read as missing. An index outside 0 to 5 gives an empty name, which the document transfers skip.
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
    // Spacing before # differs between the address and the name rows and must stay so, because the
    // keys are matched as text.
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

// An empty stem stays empty instead of becoming a bare suffix, which would pass the isEmpty()
// checks and be stored as a key.
QString AgentValueKeyName(int index)
{
    const QString stem = agentKeyStem(index);
    return stem.isEmpty() ? stem : stem + u" (Наименование)"_s;
}

// Same stem as the value's key, so the two keys of an entry differ only in the suffix.
QString AgentFontKeyName(int index)
{
    const QString stem = agentKeyStem(index);
    return stem.isEmpty() ? stem : stem + u" (Тип Шрифта)"_s;
}

} // namespace ConfigFile
