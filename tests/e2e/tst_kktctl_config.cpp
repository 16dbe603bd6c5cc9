// SPDX-License-Identifier: GPL-3.0-or-later
// kktctl config and goods transfers, run as a process against kktsim on a
// pseudo-terminal: what reaches the register, what comes back into files, what
// verifying finds, and that a wrong command line or file sends nothing.

#include "FileContents.h"
#include "KktSimProcess.h"
#include "ToolProcess.h"
#include "common/ConnectionSettings.h"
#include "common/TmyIniFile.h"
#include "common/Windows1251.h"
#include "exchange/files/ConfigFile.h"
#include "exchange/files/GoodsBaseFile.h"
#include "exchange/onec/OneCExchangeFile.h"
#include "link/KktLink.h"
#include "link/SerialPortTransport.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kUsageError = 64;
// Exit code for an input or output file that is refused for its contents, its values or its kind.
constexpr int kRefusedFile = 65;
// Exit code when the file a read should produce cannot be created.
constexpr int kCannotWrite = 73;
constexpr int kDiffers = 100;
// Filled goods items in the sample. Transfers keep to ranges such as 1-40, as each item costs a
// request of its own.
constexpr int kSampleGoods = 40;

QString narrow()
{
    return ValueLists::NarrowFont.toString();
}

QString wide()
{
    return ValueLists::WideFont.toString();
}

// A configuration whose every value is already in the form the register hands
// back (capitals, prices with two decimals, list items), so a round trip through
// the register gives the same file. Goods after the first kSampleGoods are as a
// fresh kktprog saves them.
TConfig sampleConfig()
{
    TConfig config;
    // GSM rows 1 to 6: address, server name, port, PIN, APN and login; the
    // last two go to the register as they stand.
    config.Gsm = {u"10.0.0.1"_s, u"OFD.EXAMPLE.RU"_s, u"7777"_s,
                  u"1234"_s,     u"internet"_s,       u"user"_s};
    // The number at the end makes each operator's values distinct, so a row sent to the wrong
    // place shows. Operator 4 is ИВАНОВ4; passwords have three digits, 121 to 126, and a report
    // masks them as three asterisks.
    for (int n = 0; n < TConfig_Tarn::kOperatorCount; ++n) {
        const QString number = QString::number(n + 1);
        config.Tarn.Oper[n] = {u"КАССИР "_s + number, n % 2 ? wide() : narrow(),
                               u"ИВАНОВ"_s + number, narrow(), u"И.И."_s, wide(),
                               u"12"_s + number, u"77070838"_s + number};
    }
    for (int n = 0; n < TConfig_Tarn::kGoodsCount; ++n) {
        // Items past the sample have only a font. The round trip compares them too, which shows
        // that a ranged read leaves the rest as a new file has it.
        if (n >= kSampleGoods) {
            config.Tarn.PredmRasch[n] = {QString(), narrow(), QString(), QString(), QString()};
            continue;
        }
        // The price is n * 7 with n % 100 as two decimals: item 3 has n = 2 and gets 14.02.
        // Department n % 17 stays within 0 to 16, well inside the byte the register gives it.
        config.Tarn.PredmRasch[n] = {u"ТОВАР "_s + QString::number(n + 1),
                                     n % 3 ? narrow() : wide(),
                                     QString::number(4600000000017 + n),
                                     u"%1.%2"_s.arg(n * 7).arg(n % 100, 2, 10, QChar(u'0')),
                                     QString::number(n % 17)};
    }
    // The calculation feature skips entry 0 of its list, and the VAT rate wraps after six: group 6
    // takes VatRates[5], group 7 starts again at VatRates[0].
    for (int n = 0; n < TConfig_Tarn::kGroupCount; ++n)
        config.Tarn.RpiznPredmRasch[n] = {u"ГРУППА "_s + QString::number(n + 1), wide(),
                                          ValueLists::CalcFeatures[n + 1].toString(),
                                          ValueLists::VatRates[n % 6].toString()};
    for (int n = 0; n < TConfig_Tarn::kKlisheCount; ++n)
        config.Tarn.Klishe[n] = {u"СТРОКА КЛИШЕ "_s + QString::number(n + 1),
                                 n % 2 ? wide() : narrow()};
    // The last agent entry keeps the value TConfig gives it.
    for (int n = 0; n < TConfig_Tarn::kAgentCount - 1; ++n)
        config.Tarn.Agent[n] = {u"+7 495 000-00-"_s + QString::number(10 + n),
                                n % 2 ? narrow() : wide()};
    return config;
}

// The sample's goods as a goods grid.
std::unique_ptr<StringGridModel> sampleGoods()
{
    auto goods = std::make_unique<StringGridModel>(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    const TConfig sample = sampleConfig();
    for (int item = 0; item < TConfig_Tarn::kGoodsCount; ++item) {
        // Grid rows count items from 1 while the configuration counts from 0. The five texts keep
        // their order and follow the code column.
        goods->SetCells(GoodsSchema::GridColumn::Code, item + 1, QString::number(item + 1));
        for (int text = 0; text < 5; ++text)
            goods->SetCells(text + 1, item + 1, sample.Tarn.PredmRasch[item][text]);
    }
    return goods;
}

// A request as its address: "p0 t2 r3 f1" (text parameter, mode, table, row,
// field) or "T1 7" (goods item, mode, number).
QString addressOf(const QByteArray& frame)
{
    // The size check covers index 11, the last byte read. Byte 6 tells the kind of request; the
    // mode in byte 8 is 0 for a write and 1 for a read.
    if (frame.size() > 11 && frame[6] == 'p')
        return u"p%1 t%2 r%3 f%4"_s.arg(int(frame[8])).arg(int(frame[9])).arg(int(frame[10]))
            .arg(int(frame[11]));
    // The item number is two bytes, low byte first: item 6000 arrives as 0x70 0x17, and 0x70 |
    // 0x17 << 8 gives 6000. Without quint8 a byte from 0x80 up could turn negative where char is
    // signed.
    if (frame.size() > 10 && frame[6] == 'T')
        return u"T%1 %2"_s.arg(int(frame[8]))
            .arg(quint8(frame[9]) | quint8(frame[10]) << 8);
    // A frame of another kind stays visible as hex, so a comparison fails on it instead of passing
    // over it.
    return QString::fromLatin1(frame.toHex());
}

// Keeps order and repeats, so a request sent twice or out of turn fails the comparison.
QStringList addressesOf(const QList<QByteArray>& frames)
{
    QStringList addresses;
    for (const QByteArray& frame : frames)
        addresses.append(addressOf(frame));
    return addresses;
}

// The text parameter requests of rows first..last, fields 0..fields-1 each.
QStringList paramRequests(int mode, int table, int first, int last, int fields)
{
    // Fields run inside rows: mode 0, table 2, rows 1 to 8 with 2 fields gives r1 f0, r1 f1, r2 f0
    // and so on, 16 requests.
    QStringList requests;
    for (int row = first; row <= last; ++row) {
        for (int field = 0; field < fields; ++field)
            requests.append(u"p%1 t%2 r%3 f%4"_s.arg(mode).arg(table).arg(row).arg(field));
    }
    return requests;
}

QStringList clicheRequests(int mode)
{
    QStringList requests;
    for (int line = 0; line < 21; ++line)
        requests.append(u"p%1 t4 r1 f%2"_s.arg(mode).arg(line));
    return requests;
}

// Rows differ in their number of fields: 5 rows of one, then 4, 2 and 1, which makes the 12 agents
// that kktctl reports.
QStringList agentRequests(int mode)
{
    return paramRequests(mode, 6, 1, 5, 1) + paramRequests(mode, 6, 6, 6, 4) +
           paramRequests(mode, 6, 7, 7, 2) + paramRequests(mode, 6, 8, 8, 1);
}

// The six GSM parameters a configuration file holds, the server name in three
// pieces; the GPRS password (row 7) is not among them.
QStringList gsmRequests(int mode)
{
    // Eight requests for six values. The server name is table row 3 here, though a configuration
    // and the reports count it as the second GSM value.
    return paramRequests(mode, 5, 1, 2, 1) + paramRequests(mode, 5, 3, 3, 3) +
           paramRequests(mode, 5, 4, 6, 1);
}

// A goods item travels whole in one request, so there is no field to name.
QStringList goodsRequests(int mode, int first, int last)
{
    QStringList requests;
    for (int item = first; item <= last; ++item)
        requests.append(u"T%1 %2"_s.arg(mode).arg(item));
    return requests;
}

} // namespace

// Each test starts a kktsim of its own, runs kktctl on its port and compares the exit code, both
// output streams, the files and the frames received. The _data functions use capital words such as
// SAMPLE or FILE for paths, as those are known only once a test runs. m_sample is shared by the
// tests and serves only as input.
class KktctlConfigTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writeThenReadGivesTheSameFile();
    void readKeepsOtherSections();
    void sendsExactlyTheSectionsAndItemsAsked_data();
    void sendsExactlyTheSectionsAndItemsAsked();
    void verifyFindsOnePlantedDifference_data();
    void verifyFindsOnePlantedDifference();
    void gprsPasswordStaysInTheRegister();
    void readChangesOnlyWhatItReads();
    void verifyTellsFailedFromDiffers_data();
    void verifyTellsFailedFromDiffers();
    void goodsWriteReportsReplacedValues();
    void goodsBaseRoundTrip();
    void failureNamesSectionAndItem();
    void interruptStopsBetweenTwoCommands();
    void refusedArgumentsAndFilesSendNothing_data();
    void refusedArgumentsAndFilesSendNothing();

private:
    ToolRun kktctl(const KktSimProcess& sim, const QStringList& arguments) const;

    // Shared by the tests, so each one that writes here picks file names of its own.
    QTemporaryDir m_dir;
    QString m_sample;
};

void KktctlConfigTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sample = m_dir.filePath(u"sample.conf"_s);
    // Written through ConfigFile directly and not through kktctl, so the input does not depend on
    // the tool under test.
    const ExchangeResult written = ConfigFile::WriteConfigFile(sampleConfig(), m_sample);
    QVERIFY2(written.ok, qPrintable(written.message));
}

// The port goes first and the test's arguments follow, so a data row can put further options in
// front of the command.
ToolRun KktctlConfigTest::kktctl(const KktSimProcess& sim, const QStringList& arguments) const
{
    return runTool(QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s,
                   QStringList{u"--port"_s, sim.linkPath()} + arguments);
}

void KktctlConfigTest::writeThenReadGivesTheSameFile()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QString goods = u"1-%1"_s.arg(kSampleGoods);

    const ToolRun written = kktctl(sim, {u"config"_s, u"write"_s, m_sample, u"--goods"_s, goods});
    QVERIFY2(written.exitCode == 0, qPrintable(written.err));
    QCOMPARE(written.err, QString()); // not a terminal: no progress line
    // The counts are entries, not requests: 6 GSM values take 8 frames and 6 operators take 30.
    QCOMPARE(written.out,
             u"written: gsm 6, operators 6, goods %1, groups 8, cliche 21, agents 12\n"_s.arg(
                 kSampleGoods));

    const QString readBack = m_dir.filePath(u"read-back.conf"_s);
    // The same range as the write; a read of the whole base would ask for thousands of items and
    // prove nothing more.
    const ToolRun read = kktctl(sim, {u"config"_s, u"read"_s, readBack, u"--goods"_s, goods});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QCOMPARE(read.err, QString());
    TConfig fromRegister;
    QVERIFY(ConfigFile::ReadConfigFile(readBack, fromRegister).ok);
    // Section by section first, so a failure names the section; the comparison of bytes further
    // down would only say that the files differ.
    QCOMPARE(fromRegister.Gsm, sampleConfig().Gsm);
    QCOMPARE(fromRegister.Tarn.Oper, sampleConfig().Tarn.Oper);
    QCOMPARE(fromRegister.Tarn.RpiznPredmRasch, sampleConfig().Tarn.RpiznPredmRasch);
    QCOMPARE(fromRegister.Tarn.Klishe, sampleConfig().Tarn.Klishe);
    QCOMPARE(fromRegister.Tarn.Agent, sampleConfig().Tarn.Agent);
    // Runs over the whole base, past item 40 as well: the items not read must be as a fresh
    // configuration has them.
    for (int item = 0; item < TConfig_Tarn::kGoodsCount; ++item)
        QCOMPARE(fromRegister.Tarn.PredmRasch[item], sampleConfig().Tarn.PredmRasch[item]);
    // A new file has every section, in the order a save writes them.
    QCOMPARE(ReadBytes(readBack), ReadBytes(m_sample));

    // The write and the read are already in the trace, so the report's command count is held
    // against the frames after this mark: 8 + 30 + 40 + 16 + 21 + 12 = 127.
    const qsizetype before = sim.rxFrames().size();
    const ToolRun verified =
        kktctl(sim, {u"config"_s, u"verify"_s, readBack, u"--goods"_s, goods, u"--json"_s});
    QCOMPARE(verified.exitCode, 0);
    const QJsonObject report = QJsonDocument::fromJson(verified.out.toUtf8()).object();
    QCOMPARE(report.value(u"result"_s).toString(), u"equal"_s);
    QCOMPARE(report.value(u"exitStatus"_s).toInt(), 0);
    QCOMPARE(report.value(u"differenceCount"_s).toInt(), 0);
    // Frames, the server name's three among them.
    QCOMPARE(report.value(u"commands"_s).toInt(), 8 + 30 + kSampleGoods + 16 + 21 + 12);
    QCOMPARE(report.value(u"commands"_s).toInt(), sim.rxFrames().size() - before);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlConfigTest::readKeepsOtherSections()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // Puts exactly 21 requests in the trace; the check after the read skips that many.
    QCOMPARE(kktctl(sim, {u"config"_s, u"write"_s, m_sample, u"--only"_s, u"cliche"_s}).exitCode,
             0);

    // A file with the old cliche, other values of its own and a section no
    // configuration knows.
    TConfig old = sampleConfig();
    for (auto& line : old.Tarn.Klishe)
        line = {u"СТАРАЯ"_s, wide()};
    // Marks a section that is not asked for: the register does not have this value, so it can
    // survive only if the read leaves the operators alone.
    old.Tarn.Oper[0][0] = u"ДИРЕКТОР"_s;
    const QString file = m_dir.filePath(u"existing.conf"_s);
    QVERIFY(ConfigFile::WriteConfigFile(old, file).ok);
    // Appended as raw bytes and expected back unchanged, whatever encoding the rest of the file
    // has.
    const QByteArray foreign = "[ЧУЖОЕ]\r\nключ=\x7Fзначение\x7F\r\n\r\n";
    QVERIFY(WriteBytes(file, ReadBytes(file) + foreign));

    const ToolRun read = kktctl(sim, {u"config"_s, u"read"_s, file, u"--only"_s, u"cliche"_s});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QCOMPARE(addressesOf(sim.rxFrames()).mid(21), clicheRequests(1));

    // The old file with nothing but the cliche replaced, saved the usual way, is what the read
    // must leave in front of the foreign section.
    TConfig expected = old;
    expected.Tarn.Klishe = sampleConfig().Tarn.Klishe;
    QVERIFY(ConfigFile::WriteConfigFile(expected, m_dir.filePath(u"expected.conf"_s)).ok);
    QCOMPARE(ReadBytes(file), ReadBytes(m_dir.filePath(u"expected.conf"_s)) + foreign);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// Each row gives a command line and the exact requests it must cause, in order. SAMPLE, GOODS and
// NEW are replaced by paths when the row runs.
void KktctlConfigTest::sendsExactlyTheSectionsAndItemsAsked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("requests");

    // The list names agents first, yet the operators go out first, then the cliche, then the
    // agents.
    QTest::newRow("write, sections in the frames' order whatever the list's")
        << QStringList{u"config"_s, u"write"_s, u"SAMPLE"_s, u"--only"_s, u"agents,cliche,operators"_s}
        << paramRequests(0, 0, 1, 6, 5) + clicheRequests(0) + agentRequests(0);
    // With no --only the order is GSM, operators, goods, groups, cliche, agents; the goods range
    // narrows the goods alone.
    QTest::newRow("write, every section")
        << QStringList{u"config"_s, u"write"_s, u"SAMPLE"_s, u"--goods"_s, u"2-3"_s}
        << gsmRequests(0) + paramRequests(0, 0, 1, 6, 5) + goodsRequests(0, 2, 3) +
               paramRequests(0, 2, 1, 8, 2) + clicheRequests(0) + agentRequests(0);
    QTest::newRow("read, GSM alone")
        << QStringList{u"config"_s, u"read"_s, u"NEW"_s, u"--only"_s, u"gsm"_s} << gsmRequests(1);
    QTest::newRow("write, a goods range")
        << QStringList{u"config"_s, u"write"_s, u"SAMPLE"_s, u"--only"_s, u"goods,groups"_s,
                       u"--goods"_s, u"5-7"_s}
        << goodsRequests(0, 5, 7) + paramRequests(0, 2, 1, 8, 2);
    // The last item of the base, whose number needs both bytes of the request.
    QTest::newRow("write, one goods item")
        << QStringList{u"config"_s, u"write"_s, u"SAMPLE"_s, u"--only"_s, u"goods"_s,
                       u"--goods"_s, u"6000"_s}
        << goodsRequests(0, 6000, 6000);
    // The reads come after all 16 writes, not each after its own write.
    QTest::newRow("write and verify")
        << QStringList{u"config"_s, u"write"_s, u"SAMPLE"_s, u"--only"_s, u"groups"_s,
                       u"--verify"_s}
        << paramRequests(0, 2, 1, 8, 2) + paramRequests(1, 2, 1, 8, 2);
    QTest::newRow("read") << QStringList{u"config"_s, u"read"_s, u"NEW"_s, u"--only"_s,
                                         u"operators,goods"_s, u"--goods"_s, u"2-3"_s}
                          << paramRequests(1, 0, 1, 6, 5) + goodsRequests(1, 2, 3);
    QTest::newRow("verify") << QStringList{u"config"_s, u"verify"_s, u"SAMPLE"_s, u"--only"_s,
                                           u"cliche"_s}
                            << clicheRequests(1);
    // The range crosses the end of the filled items: item 41 has no name and is sent all the same.
    QTest::newRow("goods write") << QStringList{u"goods"_s, u"write"_s, u"GOODS"_s, u"--range"_s,
                                                u"39-41"_s}
                                 << goodsRequests(0, 39, 41);
    QTest::newRow("goods write and verify")
        << QStringList{u"goods"_s, u"write"_s, u"GOODS"_s, u"--range"_s, u"1-2"_s, u"--verify"_s}
        << goodsRequests(0, 1, 2) + goodsRequests(1, 1, 2);
    QTest::newRow("goods read") << QStringList{u"goods"_s, u"read"_s, u"NEW.dbtarn"_s,
                                               u"--range"_s, u"10-11"_s}
                                << goodsRequests(1, 10, 11);
}

void KktctlConfigTest::sendsExactlyTheSectionsAndItemsAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, requests);
    const QTemporaryDir dir;
    const QString goodsFile = dir.filePath(u"goods.dbtarn"_s);
    QVERIFY(GoodsBaseFile::Save(*sampleGoods(), goodsFile).ok);
    // The placeholders are in capitals and the match respects case, so command words such as goods
    // stay as they are.
    arguments.replaceInStrings(u"SAMPLE"_s, m_sample);
    arguments.replaceInStrings(u"GOODS"_s, goodsFile);
    arguments.replaceInStrings(u"NEW"_s, dir.filePath(u"new"_s));

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // Verifying reads what the write left, so the register holds the sample first.
    if (arguments.first() == u"config"_s && arguments[1] == u"verify"_s)
        QCOMPARE(kktctl(sim, {u"config"_s, u"write"_s, m_sample, u"--only"_s, u"cliche"_s}).exitCode,
                 0);
    // Leaves out the 21 requests that prepared the register for the verify row.
    const int before = int(sim.rxFrames().size());

    const ToolRun run = kktctl(sim, arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    // Compares the full lists, so an extra request fails the row as surely as a missing one.
    QCOMPARE(addressesOf(sim.rxFrames()).mid(before), requests);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlConfigTest::verifyFindsOnePlantedDifference_data()
{
    // A small command for the test itself: "item N price P", or param, raw or font followed by
    // table, row, field and value. The raw form sends the text without conversion.
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("secret"); // a value no output may show

    // The price is planted as 1300 and comes back as 13.00; the file has 14.02 for item 3.
    QTest::newRow("price of an item")
        << u"item 3 price 1300"_s
        << u"goods 3 Цена за единицу: file \"14.02\", register \"13.00\""_s << u"goods"_s
        << QString();
    QTest::newRow("surname of an operator")
        << u"param 0 4 1 ПЕТРОВ"_s
        << u"operators 4 Фамилия (строка 1): file \"ИВАНОВ4\", register \"ПЕТРОВ\""_s
        << u"operators"_s << QString();
    QTest::newRow("font of a cliche line")
        << u"font 4 1 4 1"_s << u"cliche 5 Шрифт: file \"Узкий\", register \"Широкий\""_s
        << u"cliche"_s << QString();
    // The values differ in the case of one letter, which a conversion to capitals would hide;
    // hence the raw plant.
    QTest::newRow("APN, sent as it stands")
        << u"raw 5 5 0 Internet"_s
        << u"gsm 5 APN строка для подключения к Internet: file \"internet\", register \"Internet\""_s
        << u"gsm"_s << QString();
    // OFD.EXAMPLE.RU leaves the third piece empty, so a planted X appears at the end of the joined
    // name. The report shows one value, not three pieces.
    QTest::newRow("server name, third piece")
        << u"param 5 3 2 X"_s
        << u"gsm 2 Имя сервера ОФД: file \"OFD.EXAMPLE.RU\", register \"OFD.EXAMPLE.RUX\""_s
        << u"gsm"_s << QString();
    QTest::newRow("VAT of a group")
        << u"param 2 6 1 0621"_s
        << u"groups 6 Номер налога: file \"6 - НДС не облагается\", register \"2 - Ставка НДС 10%\""_s
        << u"groups"_s << QString();
    // Secrets show as '*' of their length, the file's and the register's alike.
    QTest::newRow("operator's password")
        << u"param 0 2 3 90817"_s << u"operators 2 Пароль: file \"***\", register \"*****\""_s
        << u"operators"_s << u"90817"_s;
    // Both PINs have four characters, so the masks look alike; the difference must still be found,
    // as the comparison is made on the real values.
    QTest::newRow("GSM PIN") << u"param 5 4 0 4329"_s
                             << u"gsm 4 PIN-код сим карты: file \"****\", register \"****\""_s
                             << u"gsm"_s << u"4329"_s;
    QTest::newRow("GSM login")
        << u"raw 5 6 0 admin77"_s
        << u"gsm 6 Логин для подключения к Internet: file \"****\", register \"*******\""_s
        << u"gsm"_s << u"admin77"_s;
}

void KktctlConfigTest::verifyFindsOnePlantedDifference()
{
    QFETCH(QString, plant);
    QFETCH(QString, line);
    QFETCH(QString, section);
    QFETCH(QString, secret);
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QString goods = u"--goods"_s;
    const QString range = u"1-5"_s;
    QCOMPARE(kktctl(sim, {u"config"_s, u"write"_s, m_sample, goods, range}).exitCode, 0);
    // The register must equal the file before the plant; otherwise the single difference found
    // later might not be the planted one.
    const ToolRun clean = kktctl(sim, {u"config"_s, u"verify"_s, m_sample, goods, range});
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(clean.out, u"equal: gsm 6, operators 6, goods 5, groups 8, cliche 21, agents 12\n"_s);

    // One field changed behind kktctl's back, through the link itself.
    SerialPortTransport transport(sim.programDir());
    // Talks to the same simulator past kktctl, so nothing the tool remembers or checks can take
    // part in the change.
    KktLink link(transport);
    KktConnection connection;
    connection.PortName = sim.comName();
    const QStringList words = plant.split(u' ');
    if (words[0] == u"item"_s) {
        TKktGoodsItem item;
        item.Number = quint16(words[1].toInt());
        // Reads the item before writing it back, as a write carries the whole item: only the price
        // may change, or more than one difference would appear.
        QCOMPARE(link.ExchangeGoodsItem(connection, KktMode::Read, item), KktResult::Done);
        item.Price = words[3];
        QCOMPARE(link.ExchangeGoodsItem(connection, KktMode::Write, item), KktResult::Done);
    } else {
        quint8 attribute = '0';
        QString text;
        const quint8 table = quint8(words[1].toInt());
        const quint8 row = quint8(words[2].toInt());
        const quint8 field = quint8(words[3].toInt());
        const bool convert = words[0] != u"raw"_s;
        // The read fills in both the font attribute and the text, so the write can change one and
        // return the other as it was.
        QCOMPARE(link.ExchangeParam(connection, KktMode::Read, table, row, field, attribute, text,
                                    convert),
                 KktResult::Done);
        // Attribute '1' is the wide font, which the cliche row expects to find in the register.
        if (words[0] == u"font"_s)
            attribute = '1';
        else
            text = words[4];
        QCOMPARE(link.ExchangeParam(connection, KktMode::Write, table, row, field, attribute, text,
                                    convert),
                 KktResult::Done);
    }

    const ToolRun verified = kktctl(sim, {u"config"_s, u"verify"_s, m_sample, goods, range});
    QCOMPARE(verified.exitCode, kDiffers);
    // The whole output is this one line; the count of differences goes to the error stream.
    QCOMPARE(verified.out, line + u'\n');
    QVERIFY2(verified.err.contains(u"1 difference"_s), qPrintable(verified.err));

    const ToolRun json =
        kktctl(sim, {u"config"_s, u"verify"_s, m_sample, goods, range, u"--json"_s});
    QCOMPARE(json.exitCode, kDiffers);
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(report.value(u"result"_s).toString(), u"differs"_s);
    QCOMPARE(report.value(u"exitStatus"_s).toInt(), kDiffers);
    QCOMPARE(report.value(u"differenceCount"_s).toInt(), 1);
    QCOMPARE(report.value(u"command"_s).toString(), u"config verify"_s);
    const QJsonArray differences = report.value(u"differences"_s).toArray();
    QCOMPARE(differences.size(), 1);
    QCOMPARE(differences[0].toObject().value(u"section"_s).toString(), section);
    // Everything after the first ": " is the part with the two values, which the JSON report gives
    // as separate fields, masked in the same way.
    const QString shown = line.section(u": "_s, 1);
    QCOMPARE(u"file \"%1\", register \"%2\""_s.arg(
                 differences[0].toObject().value(u"file"_s).toString(),
                 differences[0].toObject().value(u"register"_s).toString()),
             shown);
    // Looks through both streams of both runs, as a secret could slip into an error message as
    // easily as into the report.
    if (!secret.isEmpty()) {
        for (const ToolRun& run : {verified, json})
            QVERIFY2(!run.out.contains(secret) && !run.err.contains(secret), qPrintable(run.out));
    }
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// A configuration file does not hold the GPRS password: writing one leaves the
// register's, and verifying does not count it as a difference.
void KktctlConfigTest::gprsPasswordStaysInTheRegister()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The address and --raw are shared by the write and the read back, so both concern the same
    // parameter in the same form.
    const QStringList password{u"5"_s, u"7"_s, u"0"_s, u"--raw"_s};
    QCOMPARE(
        kktctl(sim, QStringList{u"write-param"_s} + password + QStringList{u"gprs-pw"_s}).exitCode,
        0);

    const ToolRun written =
        kktctl(sim, {u"config"_s, u"write"_s, m_sample, u"--only"_s, u"gsm"_s, u"--verify"_s});
    QVERIFY2(written.exitCode == 0, qPrintable(written.err + written.out));
    QCOMPARE(written.out, u"equal: gsm 6\n"_s);
    // Skips the first frame, which is the write-param above and has this very address.
    QVERIFY(!addressesOf(sim.rxFrames().mid(1)).contains(u"p0 t5 r7 f0"_s));
    const ToolRun read = kktctl(sim, QStringList{u"read-param"_s} + password);
    // The text stands on the third line of read-param's output.
    QCOMPARE(read.out.split(u'\n').value(2), u"text: gprs-pw"_s);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// Reading a few items into an existing file adds their sections and changes
// nothing else: not a foreign section, not the keys a GSM section lacks.
void KktctlConfigTest::readChangesOnlyWhatItReads()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QCOMPARE(kktctl(sim, {u"config"_s, u"write"_s, m_sample, u"--only"_s, u"goods"_s, u"--goods"_s,
                          u"1-5"_s})
                 .exitCode,
             0);
    const QString file = m_dir.filePath(u"small.conf"_s);
    // A file by hand, smaller than a save would make it: one GSM key, one goods section and one
    // foreign section whose value has no quoting bytes.
    const QByteArray old =
        Windows1251::encode(u"[GSM]\r\nИмя сервера ОФД=\x7F10.0.0.9\x7F\r\n\r\n"
                            u"[CFGKKT_ТОВАР_#2]\r\nНаименование=\x7FСТАРОЕ\x7F\r\n\r\n"
                            u"[ЧУЖОЕ]\r\nключ=значение\r\n"_s);
    QVERIFY(WriteBytes(file, old));

    const ToolRun read = kktctl(
        sim, {u"config"_s, u"read"_s, file, u"--only"_s, u"goods"_s, u"--goods"_s, u"2-3"_s});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QCOMPARE(read.out, u"read: goods 2\n"_s);

    const QByteArray bytes = ReadBytes(file);
    const TmyIniFile document(file);
    // Items count from 0 in section names: item 3 is "#2", in its place; item 2 is new.
    QCOMPARE(document.ReadSections(),
             (QStringList{u"GSM"_s, u"CFGKKT_ТОВАР_#2"_s, u"ЧУЖОЕ"_s, u"CFGKKT_ТОВАР_#1"_s}));
    // Loading the file into a configuration and saving it again would add the missing GSM keys;
    // the read must not do that.
    QCOMPARE(document.ReadSection(u"GSM"_s), QStringList{u"Имя сервера ОФД"_s});
    QCOMPARE(document.ReadSection(u"ЧУЖОЕ"_s), QStringList{u"ключ"_s});
    QVERIFY2(bytes.startsWith(
                 Windows1251::encode(u"[GSM]\r\nИмя сервера ОФД=\x7F10.0.0.9\x7F\r\n\r\n"_s)),
             bytes.constData());
    QVERIFY(bytes.contains(Windows1251::encode(u"[ЧУЖОЕ]\r\nключ=значение\r\n"_s)));
    TConfig config;
    QVERIFY(ConfigFile::ReadConfigFile(file, config).ok);
    // Indexes 1 and 2 are items 2 and 3, the two that were read; the old name in section #2 is
    // gone.
    for (int item : {1, 2})
        QCOMPARE(config.Tarn.PredmRasch[item], sampleConfig().Tarn.PredmRasch[item]);
    // A file saved with its whole goods base would have thousands of sections and go far beyond
    // this size.
    QVERIFY2(bytes.size() < 600, bytes.constData());
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// Failures must not look like differences: each row expects the code of its own failure and not
// kDiffers.
void KktctlConfigTest::verifyTellsFailedFromDiffers_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    const QStringList verify{u"config"_s, u"verify"_s, u"SAMPLE"_s, u"--only"_s, u"cliche"_s};
    // The row's --port comes after the one kktctl() puts first and takes its place, so the running
    // simulator is not reached.
    QTest::newRow("port does not open")
        << QStringList() << QStringList{u"--port"_s, u"/nonexistent/tty"_s} + verify << 1;
    QTest::newRow("no answer") << QStringList{u"--silent"_s}
                               << QStringList{u"--timeout"_s, u"300"_s} + verify << 2;
    // The status the register answers with becomes the exit code; the verify that was asked for
    // cannot turn it into a difference.
    QTest::newRow("write fails before the verify")
        << QStringList{u"--status"_s, u"7"_s}
        << QStringList{u"config"_s, u"write"_s,  u"SAMPLE"_s,
                       u"--only"_s, u"cliche"_s, u"--verify"_s}
        << 7;
}

void KktctlConfigTest::verifyTellsFailedFromDiffers()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    arguments.replaceInStrings(u"SAMPLE"_s, m_sample);
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(simOptions), qPrintable(sim.errorString()));

    const ToolRun run = kktctl(sim, arguments + QStringList{u"--json"_s});
    QCOMPARE(run.exitCode, exitCode);
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(report.value(u"result"_s).toString(), u"failed"_s);
    QCOMPARE(report.value(u"exitStatus"_s).toInt(), exitCode);
    // A report without the key cannot be taken for a comparison that found nothing.
    QVERIFY(!report.contains(u"differences"_s));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// The values a workbook's import replaced are told as goods convert tells them,
// and the items go to the register.
void KktctlConfigTest::goodsWriteReportsReplacedValues()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QString workbook =
        QStringLiteral(KKT_TEST_DATA_DIR) + u"/exchange/workbooks/formulas.xls"_s;
    // Item 4 stands on row 5 of the sheet, so the lines give both numbers. The price and the
    // department are replaced separately, each with its own line.
    const QString report =
        u"товар 4 (строка 5): цена «#N/A» не число, записана 0.00\n"
        u"товар 4 (строка 5): отдел «#DIV/0!» не число от 0 до 255, в ККТ уйдёт 0\n"_s;

    const ToolRun written = kktctl(sim, {u"goods"_s, u"write"_s, workbook, u"--range"_s, u"1-5"_s});
    QVERIFY2(written.exitCode == 0, qPrintable(written.err));
    QCOMPARE(written.out, u"written: goods 5\n"_s);
    QCOMPARE(written.err, report);
    // One request for each item of the range, item 4 with its replaced values among them.
    QCOMPARE(sim.rxFrames().size(), 5);

    const ToolRun json =
        kktctl(sim, {u"goods"_s, u"write"_s, workbook, u"--range"_s, u"1-5"_s, u"--json"_s});
    QCOMPARE(json.exitCode, 0);
    const QJsonArray changes =
        QJsonDocument::fromJson(json.out.toUtf8()).object().value(u"changes"_s).toArray();
    QStringList listed;
    for (const QJsonValue& change : changes)
        listed.append(change.toString());
    // The JSON list holds the same lines as the error stream; SkipEmptyParts drops the empty piece
    // after the last line break.
    QCOMPARE(listed, report.split(u'\n', Qt::SkipEmptyParts));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlConfigTest::goodsBaseRoundTrip()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const std::unique_ptr<StringGridModel> goods = sampleGoods();
    const QString base = m_dir.filePath(u"sample.dbtarn"_s);
    QVERIFY(GoodsBaseFile::Save(*goods, base).ok);
    const QString range = u"1-%1"_s.arg(kSampleGoods);
    // With --verify the output is the result of the comparison and takes the place of the
    // "written" line.
    const ToolRun written =
        kktctl(sim, {u"goods"_s, u"write"_s, base, u"--range"_s, range, u"--verify"_s});
    QVERIFY2(written.exitCode == 0, qPrintable(written.err + written.out));
    QCOMPARE(written.out, u"equal: goods %1\n"_s.arg(kSampleGoods));

    // Into a new 1C file: the items read, the others as a fresh kktprog has them.
    const QString oneC = m_dir.filePath(u"read.1cdb"_s);
    const ToolRun read = kktctl(sim, {u"goods"_s, u"read"_s, oneC, u"--range"_s, range});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QCOMPARE(read.out, u"read: goods %1\n"_s.arg(kSampleGoods));
    // Exporting the sample gives the expected bytes for the whole base, because its items past the
    // range are already in the fresh form.
    QCOMPARE(ReadBytes(oneC), OneCExchangeFile::ExportBytes(*goods));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlConfigTest::failureNamesSectionAndItem()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // The 41st request fails: GSM takes 8 and operators 30, so goods item 3 fails.
    QVERIFY2(sim.start({u"--status"_s, u"7"_s, u"--status-from"_s, u"41"_s}),
             qPrintable(sim.errorString()));
    // Requests 39, 40 and 41 are goods items 1, 2 and 3, so two items are written before the
    // failure.
    const ToolRun run = kktctl(
        sim, {u"config"_s, u"write"_s, m_sample, u"--goods"_s, u"1-10"_s, u"--json"_s});
    QCOMPARE(run.exitCode, 7);
    QVERIFY2(run.err.contains(u"goods: Внимание! Ошибка (7) при записи базы. Товар номер 3 !"_s),
             qPrintable(run.err));
    const QJsonObject failure =
        QJsonDocument::fromJson(run.out.toUtf8()).object().value(u"failure"_s).toObject();
    QCOMPARE(failure.value(u"section"_s).toString(), u"goods"_s);
    QCOMPARE(failure.value(u"item"_s).toInt(), 3);
    QCOMPARE(failure.value(u"code"_s).toInt(), 7);
    QCOMPARE(sim.rxFrames().size(), 41); // nothing after the failing command
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

// Ctrl+C ends the run after the command under way: every request sent was
// answered, and the report names the first item not written.
void KktctlConfigTest::interruptStopsBetweenTwoCommands()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // The delay slows the answers, which leaves time for the signal to arrive before all 40 items
    // are written.
    QVERIFY2(sim.start({u"--delay"_s, u"20"_s}), qPrintable(sim.errorString()));
    const std::unique_ptr<StringGridModel> goods = sampleGoods();
    const QString base = m_dir.filePath(u"interrupted.dbtarn"_s);
    QVERIFY(GoodsBaseFile::Save(*goods, base).ok);
    // Started directly, because the test needs the process id while the tool is still running;
    // runTool hands back a finished run.
    QProcess kktctl;
    kktctl.start(QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s,
                 {u"--port"_s, sim.linkPath(), u"goods"_s, u"write"_s, base, u"--range"_s,
                  u"1-%1"_s.arg(kSampleGoods), u"--json"_s});
    QVERIFY(kktctl.waitForStarted());
    // Waits until the transfer is clearly under way, so the signal does not arrive during
    // start-up.
    QTRY_VERIFY_WITH_TIMEOUT(sim.rxFrames().size() >= 5, 20000);
    QCOMPARE(::kill(pid_t(kktctl.processId()), SIGINT), 0);
    QVERIFY(kktctl.waitForFinished(20000));

    // A process ended by the signal itself would count as crashed; a normal exit shows that kktctl
    // caught it and finished in order. 130 is 128 plus SIGINT's number, 2.
    QCOMPARE(kktctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kktctl.exitCode(), 130);
    // Stopped before the frames are counted, so the trace is complete and can no longer grow.
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    const qsizetype sent = sim.rxFrames().size();
    QVERIFY2(sent >= 5 && sent < kSampleGoods, qPrintable(QString::number(sent)));
    QCOMPARE(sim.txFrames().size(), sent);
    const QString err = QString::fromUtf8(kktctl.readAllStandardError());
    // The items start at 1 and go one to a request, so with 7 sent the message says item 8 and 7
    // of 40 written.
    QCOMPARE(err,
             u"kktctl: goods: stopped at item %1: %2 of %3 written\n"_s.arg(sent + 1).arg(sent).arg(
                 kSampleGoods));
    const QJsonObject report = QJsonDocument::fromJson(kktctl.readAllStandardOutput()).object();
    QCOMPARE(report.value(u"exitStatus"_s).toInt(), 130);
    const QJsonObject failure = report.value(u"failure"_s).toObject();
    QCOMPARE(failure.value(u"item"_s).toInt(), sent + 1);
    // Tells an interrupted run from one the register refused, as both name an item.
    QVERIFY(failure.value(u"stopped"_s).toBool());
}

// Each row gives a command line, the bytes of its file, the exit code and a piece of the
// complaint. The usage rows get a well-formed file, so only the arguments can be at fault.
void KktctlConfigTest::refusedArgumentsAndFilesSendNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("fileBytes"); // FILE's content; empty: no file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("complaint");

    // The length is given because the text holds NUL bytes, and without it the array would end at
    // the first one. The [GSM] header inside shows that one good section does not save the file.
    const QByteArray garbage("\x7F\x45\x4C\x46\x02\x01\x01\x00\x00\x00[GSM]\r\n", 17);
    // Has a key and a value but no section header, so it is text without being a configuration.
    const QByteArray noSection("Имя=значение\r\nэто не ini\r\n");
    const QByteArray ini("[GSM]\r\n");
    const QStringList write{u"config"_s, u"write"_s, u"FILE.conf"_s};
    QTest::newRow("config write, NUL bytes")
        << write << garbage << kRefusedFile << u"NUL bytes"_s;
    QTest::newRow("config write, no section")
        << write << noSection << kRefusedFile << u"no section"_s;
    QTest::newRow("config write, missing file")
        << write << QByteArray() << kRefusedFile << u"no such file"_s;
    QTest::newRow("config verify, garbage")
        << QStringList{u"config"_s, u"verify"_s, u"FILE.conf"_s} << garbage << kRefusedFile
        << u"NUL bytes"_s;
    QTest::newRow("config read into a garbage file")
        << QStringList{u"config"_s, u"read"_s, u"FILE.conf"_s} << garbage << kRefusedFile
        << u"NUL bytes"_s;
    QTest::newRow("goods write, garbage goods base")
        << QStringList{u"goods"_s, u"write"_s, u"FILE.dbtarn"_s} << garbage << kRefusedFile
        << u"NUL bytes"_s;
    QTest::newRow("goods write, 1C file of another structure")
        << QStringList{u"goods"_s, u"write"_s, u"FILE.1cdb"_s} << noSection << kRefusedFile
        << u"Структура файла не соответствует стандарту!"_s;
    // What the register would cut or refuse stops the write before its first
    // command, as in the window, even in a section after others that are fine.
    QTest::newRow("goods write, department beyond its byte")
        << QStringList{u"goods"_s, u"write"_s, u"FILE.dbtarn"_s}
        << Windows1251::encode(u"[ТОВАР_#2]\r\nНаименование=Хлеб\r\nОтдел/Услуга=300\r\n"_s)
        << kRefusedFile
        << u"goods: Внимание! Ошибка (5) при записи базы. Товар номер 2 ! "
           u"\"Отдел/Услуга\" - больше 255."_s;
    // The name has 26 characters, two more than the register keeps.
    QTest::newRow("goods write, name longer than the register keeps")
        << QStringList{u"goods"_s, u"write"_s, u"FILE.dbtarn"_s}
        << Windows1251::encode(u"[ТОВАР_#7]\r\nНаименование=Хлеб ржаной нарезной 500 г\r\n"_s)
        << kRefusedFile << u"Товар номер 7 ! \"Наименование\" - текст длиннее 24 знаков."_s;
    // The GSM section alone could be sent, but the operator's title is too long. No frame may go
    // out, so all sections have to be checked before the first one is written.
    QTest::newRow("config write, operator after the GSM section")
        << write
        << Windows1251::encode(u"[GSM]\r\nPIN-код сим карты=1234\r\n\r\n[CFGKKT_ОПЕРАТОР_#2]\r\n"
                               u"Должность=Старший кассир смены магазина\r\n"_s)
        << kRefusedFile << u"operators: "_s;
    // Workbooks can be read from but not written to: a read takes only the two goods base formats.
    QTest::newRow("goods read into a workbook")
        << QStringList{u"goods"_s, u"read"_s, u"FILE.xls"_s} << QByteArray() << kRefusedFile
        << u"*.dbtarn or *.1cdb"_s;
    QTest::newRow("unknown section")
        << QStringList{u"config"_s, u"write"_s, u"FILE.conf"_s, u"--only"_s, u"goods,prices"_s}
        << ini << kUsageError << u"not \"prices\""_s;
    QTest::newRow("goods range without goods")
        << QStringList{u"config"_s, u"write"_s, u"FILE.conf"_s, u"--only"_s, u"cliche"_s,
                       u"--goods"_s, u"1-5"_s}
        << ini << kUsageError << u"--goods needs the goods section"_s;
    QTest::newRow("goods range backwards")
        << QStringList{u"config"_s, u"write"_s, u"FILE.conf"_s, u"--goods"_s, u"5-3"_s} << ini
        << kUsageError << u"--goods takes A-B"_s;
    QTest::newRow("goods range from 0")
        << QStringList{u"goods"_s, u"write"_s, u"FILE.dbtarn"_s, u"--range"_s, u"0-3"_s} << ini
        << kUsageError << u"--range takes A-B"_s;
    // 6001 is one past the last item, the nearest number that must be refused.
    QTest::newRow("goods range beyond the base")
        << QStringList{u"config"_s, u"read"_s, u"FILE.conf"_s, u"--goods"_s, u"1-6001"_s} << ini
        << kUsageError << u"--goods takes A-B"_s;
    QTest::newRow("verify with read")
        << QStringList{u"config"_s, u"read"_s, u"FILE.conf"_s, u"--verify"_s} << ini
        << kUsageError << u"--verify does not go with config read"_s;
    QTest::newRow("unknown config command")
        << QStringList{u"config"_s, u"save"_s, u"FILE.conf"_s} << ini << kUsageError
        << u"config takes write FILE"_s;
    // The path does not start with FILE, so it is used as it stands. The complaint must come
    // before the register is asked for anything.
    QTest::newRow("config read into a folder that is not there")
        << QStringList{u"config"_s, u"read"_s, u"/nonexistent/dir/x.conf"_s} << QByteArray()
        << kCannotWrite << u"/nonexistent/dir/x.conf: cannot be written"_s;
    QTest::newRow("goods read into a folder that is not there")
        << QStringList{u"goods"_s, u"read"_s, u"/nonexistent/dir/x.dbtarn"_s} << QByteArray()
        << kCannotWrite << u"/nonexistent/dir/x.dbtarn: cannot be written"_s;
    QTest::newRow("config without file")
        << QStringList{u"config"_s, u"write"_s} << ini << kUsageError
        << u"config takes write FILE"_s;
}

void KktctlConfigTest::refusedArgumentsAndFilesSendNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, fileBytes);
    QFETCH(int, exitCode);
    QFETCH(QString, complaint);
    const QTemporaryDir dir;
    for (QString& argument : arguments) {
        // Only whole arguments that begin with FILE. are moved into the row's own folder; options
        // and other paths stay as they are.
        if (argument.startsWith(u"FILE."_s))
            argument = dir.filePath(argument);
    }
    const QString file = dir.filePath(u"FILE"_s);
    int written = 0;
    for (const QString& argument : arguments) {
        // Rows without bytes leave the file missing on purpose, for the missing file and for
        // outputs that must not appear.
        if (argument.startsWith(file) && !fileBytes.isEmpty()) {
            QVERIFY(WriteBytes(argument, fileBytes));
            ++written;
        }
    }

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const ToolRun run = kktctl(sim, arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString());
    // Each complaint opens with the program's name and goes to the error stream, while standard
    // output stays empty.
    QVERIFY2(run.err.startsWith(u"kktctl: "_s) && run.err.contains(complaint), qPrintable(run.err));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    // Compared after the stop, when the simulator can receive nothing more.
    QCOMPARE(sim.rxFrames(), QList<QByteArray>());
    // A refused file stays as it was; nothing new appears.
    for (const QString& argument : arguments) {
        if (argument.startsWith(file) && !fileBytes.isEmpty())
            QCOMPARE(ReadBytes(argument), fileBytes);
    }
    // The folder may hold just the input file, if there was one. Hidden files count too, so a
    // leftover temporary file fails the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), written);
}

QTEST_GUILESS_MAIN(KktctlConfigTest)
#include "tst_kktctl_config.moc"
