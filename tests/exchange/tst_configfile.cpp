// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownGrids.h"
#include "TestFiles.h"
#include "common/Windows1251.h"
#include "exchange/files/ConfigFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// One cell of one of the known grids.
struct CellAddress
{
    // A pointer to member names a grid without belonging to any KnownGrids, so one list of
    // addresses can be applied to both the source and the target of a transfer.
    StringGridModel KnownGrids::*grid;
    int column;
    int row;
};

// Every cell that the configuration file carries: all that the record mirrors
// but agents row 12.
QList<CellAddress> fileCells()
{
    QList<CellAddress> cells;
    // Row 7 of sgGsm is left out, as the file has no key for it.
    for (int row = 1; row <= 6; ++row)
        cells.append({&KnownGrids::sgGsm, 1, row});
    // Takes counts, not end positions: columns 1 to columns in each of the rows 1 to rows.
    const auto dataCells = [&cells](StringGridModel KnownGrids::*grid, int columns, int rows) {
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= columns; ++column)
                cells.append({grid, column, row});
        }
    };
    // Together with the 6 GSM cells these make 48 + 30000 + 32 + 42 + 22, or 30150 addresses.
    dataCells(&KnownGrids::sgOper, 8, 6);
    dataCells(&KnownGrids::SGBase, 5, 6000);
    // Columns 5 and 6 of sgUsl are not in the file, so loading must leave them alone.
    dataCells(&KnownGrids::sgUsl, 4, 8);
    dataCells(&KnownGrids::sgKl, 2, 21);
    dataCells(&KnownGrids::sgAgents, 2, 11);
    return cells;
}

// The text a cell shows when its key is missing. Column 4 of sgOper gives the narrow font but
// column 4 of SGBase an empty text. Columns 3 and 4 of sgUsl are expected empty as well, although
// the KnownGrids constructor puts list items there, because showing a loaded record overwrites
// them.
QString defaultText(const CellAddress& cell)
{
    // The operators' fonts stand in columns 2, 4 and 6, the others' in column 2.
    const bool font = cell.grid == &KnownGrids::sgOper
                          ? cell.column == 2 || cell.column == 4 || cell.column == 6
                          : cell.grid != &KnownGrids::sgGsm && cell.column == 2;
    return font ? u"Узкий"_s : QString();
}

QByteArray golden()
{
    return ReadBytes(ExchangeData(u"golden/golden.conf"_s));
}

} // namespace

// Tests the path from grids to record to file and back: GatherConfig and WriteConfigFile one way,
// ReadConfigFile and ShowConfig the other. Qt Test runs each slot once for every row of its _data
// partner.
class TestConfigFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyNames_data();
    void keyNames();
    void writeMatchesGoldenBytes();
    void saveThenLoadRestoresEveryCell();
    void loadLeavesWhatTheFileDoesNotCarry_data();
    void loadLeavesWhatTheFileDoesNotCarry();
    void loadTakesDefaultsForWhatIsMissing_data();
    void loadTakesDefaultsForWhatIsMissing();
    void saveOverExistingFileKeepsOtherKeysInPlace();
    void unreadableFileLeavesConfigUnchanged();
    void failedSaveKeepsPreviousFile_data();
    void failedSaveKeepsPreviousFile();
    void newFileIsOwnerOnlyExistingKeepsItsPermissions();

private:
    // Shared by the tests for the whole run, so each uses file names of its own; a reused name
    // would turn a save into a new file into a save over an old one.
    QTemporaryDir m_folder;
};

// The key functions are called here, while the table is built; keyNames only compares the two
// columns.
void TestConfigFile::keyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QStringList gsm = {u"Имя сервера ОФД"_s,
                             u"Порт сервера ОФД"_s,
                             u"PIN-код сим карты"_s,
                             u"APN строка для подключения к Internet"_s,
                             u"Логин для подключения к Internet"_s,
                             u"Пароль для подключения к Internet"_s};
    // Runs one step past both ends. value() returns an empty string for -1 and 6, which is what
    // GsmKeyName must return there.
    for (int index = -1; index <= 6; ++index) {
        QTest::addRow("GSM %d", index) << ConfigFile::GsmKeyName(index) << gsm.value(index);
    }
    const QStringList agents = {u"Телефон Поставщика"_s,
                                u"Телефон Платежного Агента"_s,
                                u"Телефон Оператора По Приему Платежей"_s,
                                u"Телефон Оператора Перевода"_s,
                                u"Адрес Оператора Перевода (Строка#1)"_s,
                                u"Адрес Оператора Перевода (Строка#2)"_s,
                                u"Адрес Оператора Перевода (Строка#3)"_s,
                                u"Адрес Оператора Перевода (Строка#4)"_s,
                                u"Наименование Оператора Перевода (Строка #1)"_s,
                                u"Наименование Оператора Перевода (Строка #2)"_s,
                                u"Операция Платежного Агента"_s};
    // Indexes -1 and 11 must give empty names. Index 11 would belong to agents row 12, which is
    // why that row never reaches the file.
    for (int index = -1; index <= 11; ++index) {
        // operator[] requires a valid index, unlike value() above, so it is used only when this
        // holds.
        const bool named = index >= 0 && index < agents.size();
        QTest::addRow("agent value %d", index)
            << ConfigFile::AgentValueKeyName(index)
            << (named ? agents[index] + u" (Наименование)"_s : QString());
        QTest::addRow("agent font %d", index)
            << ConfigFile::AgentFontKeyName(index)
            << (named ? agents[index] + u" (Тип Шрифта)"_s : QString());
    }
}

void TestConfigFile::keyNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(name, expected);
}

// Fixes the exact file format: order of sections and keys, quoting, encoding and line ends. The
// target does not exist beforehand, so the whole content comes from the writer.
void TestConfigFile::writeMatchesGoldenBytes()
{
    KnownGrids grids;
    grids.FillKnown();
    TConfig config;
    ConfigFile::GatherConfig(grids.Grids(), config);
    const QString path = m_folder.filePath(u"golden.conf"_s);

    const ExchangeResult result = ConfigFile::WriteConfigFile(config, path);

    QVERIFY(result.ok);
    QCOMPARE(result.message, QString());
    VerifySameBytes(ReadBytes(path), ReadBytes(ExchangeData(u"golden/golden.conf"_s)));
}

void TestConfigFile::saveThenLoadRestoresEveryCell()
{
    // Blanks at both ends, empty texts, DEL, '=', ';' and brackets all come back.
    const QStringList endings = {u"  два пробела  "_s, u" "_s,        u"\x7f"_s,
                                 u"a=b; [c]"_s,        u"[секция]"_s, u"Широкий"_s};
    const QList<CellAddress> cells = fileCells();
    auto source = std::make_unique<KnownGrids>();
    for (int i = 0; i < cells.size(); ++i) {
        // The number makes the texts of neighbouring cells differ, so a value loaded into the
        // wrong cell is noticed. For i = 1 the text is two blanks, "1" and one blank; for i = 2 it
        // is "2" followed by DEL.
        QString text =
            (i % 2 ? u"  "_s : QString()) + QString::number(i) + endings[i % endings.size()];
        // Tested before the multiples of 11, so i = 99 is empty, while i = 11 gets the text that
        // starts with a semicolon.
        if (i % 9 == 0)
            text.clear();
        else if (i % 11 == 0)
            text = u";начало"_s;
        ((*source).*cells[i].grid).SetCells(cells[i].column, cells[i].row, text);
    }
    const QString path = m_folder.filePath(u"roundtrip.conf"_s);
    {
        // This record ends with the block. Loading starts from a fresh one, so nothing can come
        // back except through the file.
        TConfig config;
        ConfigFile::GatherConfig(source->Grids(), config);
        QVERIFY(ConfigFile::WriteConfigFile(config, path).ok);
    }

    auto target = std::make_unique<KnownGrids>();
    target->FillKnown();
    TConfig config;
    const ExchangeResult result = ConfigFile::ReadConfigFile(path, config);
    QVERIFY(result.ok);
    QCOMPARE(result.message, QString());
    ConfigFile::ShowConfig(config, target->Grids());

    for (const CellAddress& cell : cells) {
        QCOMPARE(((*target).*cell.grid).Cells(cell.column, cell.row),
                 ((*source).*cell.grid).Cells(cell.column, cell.row));
    }
}

void TestConfigFile::loadLeavesWhatTheFileDoesNotCarry_data()
{
    QTest::addColumn<bool>("savedThisRun");
    QTest::newRow("no save in this run") << false;
    QTest::newRow("after a save in this run") << true;
}

// Loads the golden file into grids that already hold other texts, to tell apart cells the load
// never touches from cells it fills from the record without a key in the file.
void TestConfigFile::loadLeavesWhatTheFileDoesNotCarry()
{
    QFETCH(bool, savedThisRun);
    const QString golden = ExchangeData(u"golden/golden.conf"_s);
    // The same record serves the save and the later load, so what the save gathered and the file
    // lacks can survive in it.
    TConfig config;
    if (savedThisRun) {
        KnownGrids saved;
        saved.FillKnown();
        // Gathered into the record but not written to the file. The golden file is loaded
        // afterwards, so this text can only come from the record.
        SetRow(saved.sgAgents, 12, {u"Сохраненная операция"_s, u"Широкий"_s});
        ConfigFile::GatherConfig(saved.Grids(), config);
        QVERIFY(ConfigFile::WriteConfigFile(config, m_folder.filePath(u"saved.conf"_s)).ok);
    }
    KnownGrids grids;
    grids.sgGsm.SetCells(1, 7, u"пароль GSM"_s);
    // Only columns 5 and 6 matter here; the four empty texts before them merely reach those
    // positions.
    SetRow(grids.sgUsl, 4,
           {QString(), QString(), QString(), QString(), u"3 - Упрощенная доход минус расход"_s,
            u"скрытая"_s});
    // Neither text may remain: ShowConfig writes the twelfth entry over them even when that entry
    // is empty.
    SetRow(grids.sgAgents, 12, {u"Было"_s, u"Узкий"_s});

    QVERIFY(ConfigFile::ReadConfigFile(golden, config).ok);
    ConfigFile::ShowConfig(config, grids.Grids());

    QCOMPARE(grids.sgGsm.Cells(1, 7), u"пароль GSM"_s);
    QCOMPARE(grids.sgGsm.Cells(1, 1), u"10.0.0.1"_s);
    QCOMPARE(grids.sgUsl.Cells(5, 4), u"3 - Упрощенная доход минус расход"_s);
    QCOMPARE(grids.sgUsl.Cells(6, 4), u"скрытая"_s);
    // These grids never had FillKnown, so this is still the constructor's item, not the one used
    // when the golden file was made.
    QCOMPARE(grids.sgUsl.Cells(5, 1), u"1 - Общая"_s);
    // Agents row 12 shows the record's twelfth entry: what the last save gathered.
    const QList<QString> twelfth = savedThisRun
                                       ? QList<QString>{u"Сохраненная операция"_s, u"Широкий"_s}
                                       : QList<QString>{QString(), QString()};
    QCOMPARE(Row(grids.sgAgents, 12), twelfth);
    // Shows that agent rows with keys did come from the file, so the result for row 12 is not due
    // to a skipped section.
    QCOMPARE(Row(grids.sgAgents, 5), (QList<QString>{u"7701234567"_s, u"Широкий"_s}));
}

void TestConfigFile::loadTakesDefaultsForWhatIsMissing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("missing file") << false << QByteArray();
    const QByteArray whole = golden();
    // Keeps everything before the section heading. The heading is encoded first because the file's
    // bytes are Windows-1251, and it must occur in the file, as first() does not accept the -1 of
    // a failed search.
    QTest::newRow("file without the agent section")
        << true << whole.first(whole.indexOf(Windows1251::encode(u"[CFGKKT_ПАРАМЕТРЫ_АГЕНТА]")));
}

void TestConfigFile::loadTakesDefaultsForWhatIsMissing()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, file);
    const QString path = m_folder.filePath(u"defaults.conf"_s);
    // Both rows use this path, so a file from an earlier row must not stand in for the missing
    // one.
    QFile::remove(path);
    if (exists)
        QVERIFY(WriteBytes(path, file));
    KnownGrids grids;
    // Known texts are set first, so the defaults have to replace them and not merely find empty
    // cells.
    grids.FillKnown();
    TConfig config;

    // A missing file counts as success, unlike one that exists but cannot be read.
    QVERIFY(ConfigFile::ReadConfigFile(path, config).ok);
    ConfigFile::ShowConfig(config, grids.Grids());

    for (const CellAddress& cell : fileCells()) {
        // With no file every cell must be at its default; with the shortened file only the agents'
        // cells must.
        if (!exists || cell.grid == &KnownGrids::sgAgents) {
            QVERIFY2((grids.*cell.grid).Cells(cell.column, cell.row) == defaultText(cell),
                     qPrintable(u"column %1, row %2"_s.arg(cell.column).arg(cell.row)));
        }
    }
    // The last goods row confirms that the sections before the cut were still read.
    if (exists)
        QCOMPARE(grids.SGBase.Cells(1, 6000), u"Последний товар"_s);
    else
        QVERIFY(!QFileInfo::exists(path)); // loading creates nothing
}

void TestConfigFile::newFileIsOwnerOnlyExistingKeepsItsPermissions()
{
    KnownGrids grids;
    grids.FillKnown();
    TConfig config;
    ConfigFile::GatherConfig(grids.Grids(), config);
    // Owner, group and others; the "user" flags only repeat the owner's for whoever runs this.
    constexpr QFileDevice::Permissions notUser{0x7077};

    // It holds the passwords of the operators and of the GSM module.
    const QString fresh = m_folder.filePath(u"fresh.conf"_s);
    QVERIFY(ConfigFile::WriteConfigFile(config, fresh).ok);
    // The mask drops the 0x0700 bits, so a new file compares as 0x6000, owner read and write, and
    // the shared one below as 0x6040 with group read added.
    QCOMPARE(QFileInfo(fresh).permissions() & notUser,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    VerifySameBytes(ReadBytes(fresh), golden());

    const QString shared = m_folder.filePath(u"shared.conf"_s);
    // The file must exist and have its permissions before the save, or the writer would treat it
    // as new.
    WriteBytes(shared, QByteArray());
    const QFileDevice::Permissions chosen =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(shared, chosen));
    QVERIFY(ConfigFile::WriteConfigFile(config, shared).ok);
    QCOMPARE(QFileInfo(shared).permissions() & notUser, chosen);
    // An empty existing file ends up with the same content as a new one.
    VerifySameBytes(ReadBytes(shared), golden());
}

void TestConfigFile::saveOverExistingFileKeepsOtherKeysInPlace()
{
    const QString path = m_folder.filePath(u"existing.conf"_s);
    // Holds a section the program does not know and, inside [GSM], a key it does not know. Both
    // must survive byte for byte.
    const QByteArray foreign =
        Windows1251::encode(u"[Мои заметки]\r\nключ=1\r\n\r\n[GSM]\r\nЛишний=x\r\n"_s);
    // The known key is in lower case with an old value, to show that keys match regardless of
    // case.
    QVERIFY(WriteBytes(path, foreign + Windows1251::encode(u"имя сервера офд=старое\r\n"_s)));
    KnownGrids grids;
    grids.FillKnown();
    TConfig config;
    ConfigFile::GatherConfig(grids.Grids(), config);

    QVERIFY(ConfigFile::WriteConfigFile(config, path).ok);

    const QByteArray whole = golden();
    // The old line keeps its place and spelling and only its value changes; the missing keys
    // follow in the golden order, without a second [GSM] heading. The literal is split after \x7f
    // because a hex escape would otherwise take in the digits "10" of the address.
    const QByteArray expected =
        foreign +
        Windows1251::encode(u"имя сервера офд=\x7f"
                            "10.0.0.1\x7f\r\n"_s) +
        whole.sliced(whole.indexOf(Windows1251::encode(u"Порт сервера ОФД=")));
    VerifySameBytes(ReadBytes(path), expected);
}

void TestConfigFile::unreadableFileLeavesConfigUnchanged()
{
    KnownGrids grids;
    grids.FillKnown();
    TConfig config;
    ConfigFile::GatherConfig(grids.Grids(), config);
    // A copy for the comparison at the end, since ReadConfigFile receives the record itself.
    const TConfig before = config;

    // A folder is given as the file: the path exists but cannot be read as one, so this is an
    // error and not a load of defaults.
    const ExchangeResult result = ConfigFile::ReadConfigFile(m_folder.path(), config);

    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(m_folder.path())),
             qPrintable(result.message));
    QVERIFY(config == before);
}

void TestConfigFile::failedSaveKeepsPreviousFile_data()
{
    AddSaveFailureRows();
}

void TestConfigFile::failedSaveKeepsPreviousFile()
{
    QFETCH(SaveFailure, failure);
    KnownGrids grids;
    grids.FillKnown();
    TConfig config;
    ConfigFile::GatherConfig(grids.Grids(), config);
    // The record has thousands of keys, so its file passes the 4096-byte limit and breaks off
    // midway. Capturing by reference is enough because save runs before VerifySaveFailure returns.
    VerifySaveFailure(failure, u"setup.conf"_s, [&config](const QString& path) {
        return ConfigFile::WriteConfigFile(config, path);
    });
}

// Sets up only a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
