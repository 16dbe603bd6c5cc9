// SPDX-License-Identifier: GPL-3.0-or-later
// bench_exchange [RUNS [OTHER_XLS_READER]]: times saving and loading the exchange
// files of a full parameter set (every goods item with a 24-character name, a
// barcode and a price; every other grid filled) and prints the median and the
// best of RUNS runs (default 9); the median is held against the target. Given
// another build of the workbook reader program that writes the same reply, the
// Excel import runs with both, alternating, and their ratio is printed (two
// builds of the whole import are held side by side by compare_xls_import.py). The configuration file is also read by
// Python's configparser in the same run for comparison. The wait window's 1000 ms pause belongs to
// the window, not to the file work timed here.

#include "exchange/files/ConfigFile.h"
#include "exchange/files/GoodsBaseFile.h"
#include "exchange/onec/OneCExchangeFile.h"
#include "exchange/sheets/XlsTool.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

struct FullGrids
{
    FullGrids();
    ConfigGrids Grids() { return {sgGsm, sgOper, SGBase, sgUsl, sgKl, sgAgents}; }

    StringGridModel sgGsm{2, 8};
    StringGridModel sgOper{9, 7};
    StringGridModel SGBase{GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount};
    StringGridModel sgUsl{7, 9};
    StringGridModel sgKl{3, 22};
    StringGridModel sgAgents{3, 13};
};

// Every data cell holds a text of its own; goods have 24-character names.
FullGrids::FullGrids()
{
    for (StringGridModel* grid : {&sgGsm, &sgOper, &sgUsl, &sgKl, &sgAgents}) {
        for (int row = 1; row < grid->RowCount(); ++row) {
            for (int column = 1; column < grid->ColCount(); ++column)
                grid->SetCells(column, row, u"Текст %1.%2"_s.arg(row).arg(column));
        }
    }
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item) {
        SGBase.SetCells(GoodsSchema::GridColumn::Name, item,
                        u"Товар №%1 весовой, кг."_s.arg(item, 4, 10, QChar(u'0')));
        SGBase.SetCells(GoodsSchema::GridColumn::Font, item, item % 2 ? u"Узкий"_s : u"Широкий"_s);
        SGBase.SetCells(GoodsSchema::GridColumn::Barcode, item,
                        QString::number(4600000000000 + item));
        SGBase.SetCells(GoodsSchema::GridColumn::Price, item,
                        u"%1.%2"_s.arg(item).arg(item % 100, 2, 10, QChar(u'0')));
        SGBase.SetCells(GoodsSchema::GridColumn::Department, item, QString::number(item % 8 + 1));
    }
}

struct Timing
{
    double median;
    double best; // shows what the code takes when other programs leave the processor alone
};

Timing measure(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    work(); // warm caches and the file system
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

void report(const char* what, Timing timing, double targetMs)
{
    std::printf("%-28s median %8.2f ms  best %8.2f ms   target <= %4.0f ms  %s\n", what,
                timing.median, timing.best, targetMs, timing.median <= targetMs ? "met" : "MISSED");
}

void require(const ExchangeResult& result)
{
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
        std::exit(1);
    }
}

#ifdef KKT_BENCH_WORKBOOK
// The Excel import of 6000 rows, the reader program started for each run. With
// another reader program both run in turn, so that a busy machine slows both alike.
void benchExcelImport(int runs, StringGridModel& goods, const QString& otherReader)
{
    const QString workbook = QStringLiteral(KKT_BENCH_WORKBOOK);
    const auto importWith = [&](const QString& reader) {
        return [&, reader] {
            require(XlsTool::LoadGoodsFromXls(workbook, goods, reader));
        };
    };
    const std::function<void()> ours = importWith(XlsTool::DefaultReaderProgram());
    if (otherReader.isEmpty()) {
        report("Excel import, 6000 rows", measure(runs, ours), 30);
        return;
    }
    const std::function<void()> other = importWith(otherReader);
    std::vector<double> ourTimes;
    std::vector<double> otherTimes;
    ours();
    other();
    for (int run = 0; run < runs; ++run) {
        for (auto [work, times] : {std::pair{&ours, &ourTimes}, std::pair{&other, &otherTimes}}) {
            QElapsedTimer timer;
            timer.start();
            (*work)();
            times->push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const auto timing = [](std::vector<double>& times) {
        std::sort(times.begin(), times.end());
        return Timing{times[times.size() / 2], times.front()};
    };
    const Timing ourTiming = timing(ourTimes);
    const Timing otherTiming = timing(otherTimes);
    report("Excel import, 6000 rows", ourTiming, 30);
    report("  with the other reader", otherTiming, 30);
    std::printf("%-28s %.2f (median), %.2f (best)\n", "  ratio ours / other",
                ourTiming.median / otherTiming.median, ourTiming.best / otherTiming.best);
}
#endif

#ifdef KKT_PYTHON
// The median time Python's configparser takes to read the file, in ms.
std::optional<double> configParserMs(const QString& path, int runs)
{
    const QString script = uR"(
import configparser, sys, time
path, runs = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(runs + 1):
    start = time.perf_counter()
    parser = configparser.ConfigParser(interpolation=None)
    parser.read(path, encoding="cp1251")
    times.append((time.perf_counter() - start) * 1000)
    assert parser.has_section("CFGKKT_ТОВАР_#5999")
times = sorted(times[1:])
print(times[len(times) // 2])
)"_s;
    QProcess python;
    python.start(QStringLiteral(KKT_PYTHON), {u"-c"_s, script, path, QString::number(runs)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double ms = python.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 9;
    if (runs < 1) {
        std::fputs("usage: bench_exchange [RUNS [OTHER_XLS_READER]]\n", stderr);
        return 2;
    }
    QTemporaryDir folder;
    FullGrids source;
    FullGrids target;
    std::printf("%d runs each\n", runs);

    const QString config = folder.filePath(u"full.conf"_s);
    const Timing configSave = measure(runs, [&] {
        TConfig record;
        ConfigFile::GatherConfig(source.Grids(), record);
        require(ConfigFile::WriteConfigFile(record, config));
    });
    report("configuration save", configSave, 60);
    const Timing configLoad = measure(runs, [&] {
        TConfig record;
        require(ConfigFile::ReadConfigFile(config, record));
        ConfigFile::ShowConfig(record, target.Grids());
    });
    report("configuration load", configLoad, 60);
#ifdef KKT_PYTHON
    if (const std::optional<double> python = configParserMs(config, runs)) {
        const double ratio = *python / configLoad.median;
        std::printf("%-28s median %8.2f ms, our load is %.1fx faster (target >= 5x)  %s\n",
                    "Python configparser read", *python, ratio, ratio >= 5 ? "met" : "MISSED");
    }
#endif

    const QString goodsBase = folder.filePath(u"full.dbtarn"_s);
    report("goods base file save",
           measure(runs, [&] { require(GoodsBaseFile::Save(source.SGBase, goodsBase)); }), 40);
    report("goods base file load",
           measure(runs, [&] { require(GoodsBaseFile::Load(target.SGBase, goodsBase)); }), 40);

    const QString oneC = folder.filePath(u"full.1cdb"_s);
    report("1C export",
           measure(runs, [&] { require(OneCExchangeFile::Export(source.SGBase, oneC)); }), 20);
    report("1C import",
           measure(runs, [&] { require(OneCExchangeFile::Import(target.SGBase, oneC)); }), 20);

#ifdef KKT_BENCH_WORKBOOK
    benchExcelImport(runs, target.SGBase, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
#endif
    return 0;
}
