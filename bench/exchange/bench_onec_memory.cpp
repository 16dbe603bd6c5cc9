// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of the 1C import of a long file, each in a fresh process:
//
//   cmake --build build-release --target bench_onec_memory
//   build-release/bench/bench_onec_memory [LINES]
//
// The file holds LINES item lines (default 700,000: every goods item many
// times over; about 45 MB). Measured: the import as the program runs it, next
// to the same file held whole and parsed into records (the way a reader that
// keeps everything works, the reference) and to a process that only makes the
// goods grid (the floor). Target: the import peaks at 40 MB at most.

#include "FreshProcess.h"
#include "exchange/common/FileBytes.h"
#include "exchange/onec/OneCExchangeFile.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // KB on Linux
}

// Runs one way of reading the file in this fresh process; prints peak MB and ms.
int runChild(const QString& mode, const QString& file)
{
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    if (mode == u"import") {
        ok = OneCExchangeFile::Import(goods, file).ok;
    } else if (mode == u"whole") {
        QString error;
        const std::optional<QByteArray> bytes = FileBytes::Read(file, error);
        ok = bytes && OneCExchangeFile::Parse(*bytes).has_value();
    } else if (mode != u"grid") {
        return 2;
    }
    std::printf("%f %f\n", peakMb(), double(timer.nsecsElapsed()) / 1e6);
    return ok ? 0 : 1;
}

void writeFile(const QString& path, int lines)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block = "\x01\r\n";
    for (int line = 1; line <= lines; ++line) {
        const int item = (line - 1) % GoodsSchema::kItemCount + 1;
        block += '\x02' + QByteArray::number(item) + "\t\xD2\xEE\xE2\xE0\xF0 " +
                 QByteArray::number(line) + " \xE2\xE5\xF1\xEE\xE2\xEE\xE9\t" +
                 (line % 2 ? "\xD3\xE7\xEA\xE8\xE9" : "\xD8\xE8\xF0\xEE\xEA\xE8\xE9") + '\t' +
                 QByteArray::number(4600000000000LL + line) + '\t' + QByteArray::number(line % 997) +
                 ".50\t" + QByteArray::number(line % 8 + 1) + "\x03\r\n";
        if (line == GoodsSchema::kItemCount)
            block += "\x04\r\n"; // line 6001 is skipped whatever it holds
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (const auto child = FreshProcess::childRequest())
        return runChild(child->mode, child->file);
    const int lines = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 700000;

    QTemporaryDir folder(QDir::current().filePath(u"bench_onec-XXXXXX"_s));
    const QString path = folder.filePath(u"long.1cdb"_s);
    writeFile(path, lines);
    std::printf("1C file of %d item lines, %.1f MB; each way in a fresh process, alternated\n",
                lines, double(QFileInfo(path).size()) / (1 << 20));
    const char* names[] = {"goods grid only (floor)", "import", "whole file + records (reference)"};
    const QString modes[] = {u"grid"_s, u"import"_s, u"whole"_s};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            const QList<QByteArray> figures = FreshProcess::childFigures(modes[i], path);
            const double peak = figures.value(0).toDouble();
            std::printf("    %-34s peak %6.1f MB  %8.1f ms%s\n", names[i], peak,
                        figures.value(1).toDouble(),
                        i == 1 ? (peak <= 40 ? "  (target <= 40 MB: met)"
                                             : "  (target <= 40 MB: MISSED)")
                               : "");
        }
    }
    return 0;
}
