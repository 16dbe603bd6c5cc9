// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the program's ini files, each in a fresh process, side by
// side with a plain Python reader and writer of the same file (plain_ini.py),
// alternated in one run. Build it in Release:
//
//   cmake --build build-release --target bench_ini_files
//   build-release/bench/bench_ini_files [ROUNDS]
//
// Next to each load and save: the same file's bytes alone read and split into
// lines, or written safely (write, fsync, rename), the floor of the machine.
//
// Files: a full configuration (every grid filled, 6000 goods with 24-character
// names), the goods base file of the same goods, and a ProgSett.ini of 10^6
// foreign sections with the program's own two at its end.
// Targets: configuration load <= 5 ms, save <= 6 ms; goods base load and save
// <= 4 ms; each at least 3 x faster than Python; a loaded document at most
// about twice its file's size; ProgSett.ini of 10^6 sections read well within
// a second.

#include "FreshProcess.h"
#include "common/ConnectionSettings.h"
#include "common/TmyIniFile.h"
#include "exchange/files/ConfigFile.h"
#include "exchange/files/GoodsBaseFile.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// A figure of this process's memory in KB: "VmRSS:" what it holds now,
// "VmHWM:" the most it has held.
qint64 memoryKb(const QByteArray& figure)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(figure))
            return line.mid(figure.size()).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

void require(const ExchangeResult& result)
{
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
        std::exit(1);
    }
}

double timedMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One measurement in this fresh process; prints the ms taken (and for a
// document load the memory it holds and the most it held meanwhile, in KB).
int runChild(const QString& mode, const QString& file)
{
    if (mode == u"doc-load") {
        const qint64 before = memoryKb("VmRSS:");
        std::unique_ptr<TmyIniFile> document;
        const double ms = timedMs([&] { document = std::make_unique<TmyIniFile>(file); });
        const qint64 holds = memoryKb("VmRSS:");
        // The kernel's figures are approximate: the peak is never less than what is held.
        const qint64 peak = std::max(memoryKb("VmHWM:"), holds);
        std::printf("%f %lld %lld\n", ms, holds - before, peak - before);
    } else if (mode == u"doc-save") {
        TmyIniFile document(file);
        std::printf("%f\n", timedMs([&] { document.UpdateFile(); }));
    } else if (mode == u"bytes-load") {
        // The floor of a load: the file's bytes read and split into lines.
        qsizetype lines = 0;
        std::printf("%f\n", timedMs([&] {
            QFile bytes(file);
            if (!bytes.open(QIODevice::ReadOnly))
                std::exit(1);
            const QByteArray text = bytes.readAll();
            for (qsizetype at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1))
                ++lines;
        }));
        if (lines == 0)
            return 1;
    } else if (mode == u"bytes-save") {
        // The floor of a save: the same bytes written safely (write, fsync, rename).
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray text = source.readAll();
        source.close();
        std::printf("%f\n", timedMs([&] {
            QSaveFile target(file);
            if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
                target.write(text) != text.size() || !target.commit())
                std::exit(1);
        }));
    } else if (mode == u"config-load") {
        TConfig record;
        std::printf("%f\n", timedMs([&] { require(ConfigFile::ReadConfigFile(file, record)); }));
    } else if (mode == u"config-save") {
        TConfig record;
        require(ConfigFile::ReadConfigFile(file, record));
        std::printf("%f\n", timedMs([&] { require(ConfigFile::WriteConfigFile(record, file)); }));
    } else if (mode == u"goods-load") {
        StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
        std::printf("%f\n", timedMs([&] { require(GoodsBaseFile::Load(goods, file)); }));
    } else if (mode == u"goods-save") {
        StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
        require(GoodsBaseFile::Load(goods, file));
        std::printf("%f\n", timedMs([&] { require(GoodsBaseFile::Save(goods, file)); }));
    } else if (mode == u"settings-load") {
        const qint64 before = memoryKb("VmRSS:");
        TStructSetting settings;
        const double ms = timedMs([&] { LoadSettings(file, settings); });
        std::printf("%f %lld\n", ms, memoryKb("VmHWM:") - before);
        if (settings.Port.Name != u"COM3"_s)
            return 1;
    } else {
        return 2;
    }
    return 0;
}

QString goodsName(int item)
{
    return u"Товар №%1 весовой, кг."_s.arg(item, 4, 10, QChar(u'0'));
}

void writeFiles(const QString& config, const QString& goodsBase, const QString& progSett)
{
    TConfig record;
    const auto fill = [](auto& records) {
        for (std::size_t row = 0; row < records.size(); ++row) {
            for (std::size_t column = 0; column < records[row].size(); ++column)
                records[row][column] = u"Текст %1.%2"_s.arg(row + 1).arg(column + 1);
        }
    };
    for (int entry = 0; entry < TConfig::kGsmCount; ++entry)
        record.Gsm[entry] = u"Текст %1.1"_s.arg(entry + 1);
    fill(record.Tarn.Oper);
    fill(record.Tarn.RpiznPredmRasch);
    fill(record.Tarn.Klishe);
    fill(record.Tarn.Agent);
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item) {
        const TConfig_PredmRasch texts = {goodsName(item), item % 2 ? u"Узкий"_s : u"Широкий"_s,
                                          QString::number(4600000000000 + item),
                                          u"%1.%2"_s.arg(item).arg(item % 100, 2, 10, QChar(u'0')),
                                          QString::number(item % 8 + 1)};
        record.Tarn.PredmRasch[std::size_t(item - 1)] = texts;
        for (int column = 0; column < 5; ++column)
            goods.SetCells(column + 1, item, texts[std::size_t(column)]);
    }
    require(ConfigFile::WriteConfigFile(record, config));
    require(GoodsBaseFile::Save(goods, goodsBase));

    QFile file(progSett);
    file.open(QIODevice::WriteOnly);
    QByteArray block;
    for (int section = 1; section <= 1000000; ++section) {
        block += "[Foreign section " + QByteArray::number(section) +
                 "]\r\nFirst key=a value of some length, like those a tool leaves\r\n"
                 "Second=" + QByteArray::number(section * 7) + "\r\n\r\n";
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    block += "[COM_PORT]\r\nName=\x7F" "COM3\x7F\r\nSpeed=115200\r\nTimeOut=3500\r\n\r\n"
             "[COMMON]\r\nNumKKT=1\r\n\r\n";
    file.write(block);
}

struct Case
{
    const char* what;
    QString mode;
    QString file;
    QString pythonMode; // empty: no Python counterpart
    QString bytesMode;  // empty: no measurement of the bare bytes
    double targetMs;
    std::vector<double> ours;
    std::vector<double> python;
    std::vector<double> bytes;
    std::vector<double> memoryKb;
    std::vector<double> peakKb;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (const auto child = FreshProcess::childRequest())
        return runChild(child->mode, child->file);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;

    QTemporaryDir folder(QDir::current().filePath(u"bench_ini-XXXXXX"_s));
    const QString config = folder.filePath(u"full.conf"_s);
    const QString goodsBase = folder.filePath(u"full.dbtarn"_s);
    const QString progSett = folder.filePath(u"ProgSett.ini"_s);
    writeFiles(config, goodsBase, progSett);
    const QString pythonOut = folder.filePath(u"python.out"_s);

    std::vector<Case> cases = {
        {"configuration, document load", u"doc-load"_s, config, u"load"_s, u"bytes-load"_s, 5,
         {}, {}, {}, {}, {}},
        {"configuration, document save", u"doc-save"_s, config, u"save"_s, u"bytes-save"_s, 6,
         {}, {}, {}, {}, {}},
        {"goods base, document load", u"doc-load"_s, goodsBase, u"load"_s, u"bytes-load"_s, 4,
         {}, {}, {}, {}, {}},
        {"goods base, document save", u"doc-save"_s, goodsBase, u"save"_s, u"bytes-save"_s, 4,
         {}, {}, {}, {}, {}},
        {"configuration -> TConfig", u"config-load"_s, config, {}, {}, 5, {}, {}, {}, {}, {}},
        {"TConfig -> configuration", u"config-save"_s, config, {}, {}, 6, {}, {}, {}, {}, {}},
        {"goods base file -> grid", u"goods-load"_s, goodsBase, {}, {}, 4, {}, {}, {}, {}, {}},
        {"grid -> goods base file", u"goods-save"_s, goodsBase, {}, {}, 4, {}, {}, {}, {}, {}},
    };
    // What any first load costs a process (library code and buffers), whatever
    // the file: a document of one key.
    const QString tiny = folder.filePath(u"tiny.ini"_s);
    QFile tinyFile(tiny);
    if (!tinyFile.open(QIODevice::WriteOnly) || tinyFile.write("[S]\r\nK=1\r\n") != 10)
        return 1;
    tinyFile.close();
    std::vector<double> fixedKb;
    for (int round = 0; round < rounds; ++round) {
        fixedKb.push_back(FreshProcess::childFigures(u"doc-load"_s, tiny)[1].toDouble());
        for (Case& c : cases) {
            const QList<QByteArray> ours = FreshProcess::childFigures(c.mode, c.file);
            c.ours.push_back(ours.front().toDouble());
            if (ours.size() > 2) {
                c.memoryKb.push_back(ours[1].toDouble());
                c.peakKb.push_back(ours[2].toDouble());
            }
            if (!c.bytesMode.isEmpty())
                c.bytes.push_back(
                    FreshProcess::childFigures(c.bytesMode, c.file).front().toDouble());
            if (c.pythonMode.isEmpty())
                continue;
            QStringList python = {QStringLiteral(KKT_PLAIN_INI_SCRIPT), c.pythonMode, c.file};
            if (c.pythonMode == u"save")
                python << pythonOut;
            c.python.push_back(FreshProcess::figures(QStringLiteral(KKT_PYTHON), python).front().toDouble());
        }
    }

    std::printf("%d rounds, each measurement in a fresh process; medians\n", rounds);
    for (const Case& c : cases) {
        const double ours = median(c.ours);
        std::printf("%-30s %7.2f ms  target <= %.0f ms %-6s", c.what, ours, c.targetMs,
                    ours <= c.targetMs ? "met" : "MISSED");
        if (!c.python.empty()) {
            const double ratio = median(c.python) / ours;
            std::printf("  Python %7.2f ms, %.1f x faster (target >= 3) %s", median(c.python), ratio,
                        ratio >= 3 ? "met" : "MISSED");
        }
        if (!c.bytes.empty())
            std::printf("  the bytes alone %5.2f ms (%.2f x)", median(c.bytes),
                        ours / median(c.bytes));
        std::printf("\n");
    }
    const double fixed = median(fixedKb);
    std::printf("Memory a loaded document adds to its process (target: at most about 2 x the "
                "file); net: less the %.0f KB a document of one key adds\n", fixed);
    for (const Case& c : cases) {
        if (c.memoryKb.empty())
            continue;
        const double fileKb = double(QFileInfo(c.file).size()) / 1024;
        const double holds = median(c.memoryKb);
        const double peak = median(c.peakKb);
        std::printf("%-30s %5.0f KB file: holds %5.0f KB (%.2f x, net %.2f x), "
                    "at most %5.0f KB (%.2f x, net %.2f x)\n",
                    c.what, fileKb, holds, holds / fileKb, (holds - fixed) / fileKb, peak,
                    peak / fileKb, (peak - fixed) / fileKb);
    }

    std::vector<double> settings;
    std::vector<double> settingsPeak;
    std::vector<double> documentMs;
    std::vector<double> documentMemory;
    std::vector<double> documentPeak;
    for (int round = 0; round < std::min(rounds, 3); ++round) {
        const QList<QByteArray> load = FreshProcess::childFigures(u"settings-load"_s, progSett);
        settings.push_back(load[0].toDouble());
        settingsPeak.push_back(load[1].toDouble());
        const QList<QByteArray> document = FreshProcess::childFigures(u"doc-load"_s, progSett);
        documentMs.push_back(document[0].toDouble());
        documentMemory.push_back(document[1].toDouble());
        documentPeak.push_back(document[2].toDouble());
    }
    const double progSettMb = double(QFileInfo(progSett).size()) / (1 << 20);
    std::printf("ProgSett.ini of 10^6 sections (%.0f MB): LoadSettings %.0f ms, at most %.1f MB; "
                "the whole document loads in %.0f ms and holds %.0f MB (%.2f x), "
                "at most %.0f MB (%.2f x)\n",
                progSettMb, median(settings), median(settingsPeak) / 1024, median(documentMs),
                median(documentMemory) / 1024, median(documentMemory) / 1024 / progSettMb,
                median(documentPeak) / 1024, median(documentPeak) / 1024 / progSettMb);
    return 0;
}
