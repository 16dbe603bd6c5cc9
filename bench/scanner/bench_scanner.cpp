// SPDX-License-Identifier: GPL-3.0-or-later
// Latency of a scanned code: from the carriage return written into the scanner's
// pseudo-terminal to the code standing in the remembered barcode cell of the goods
// grid, through the reader thread and the queued hand-over.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_scanner
//   build-release/bench/bench_scanner [--codes N]
//
// Prints the median and the 99th percentile over N codes (default 1000).
// Targets: median <= 2 ms, 99th percentile <= 10 ms. The exit status is 0 when both
// are met.

#include "common/ConnectionSettings.h"
#include "FakeGoodsTab.h"
#include "scanner/ScannerController.h"
#include "ScannerPty.h"
#include "ScriptedPrompter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kMedianTargetMs = 2.0;
constexpr double kP99TargetMs = 10.0;
constexpr int kRow = 1;
constexpr int kGiveUpMs = 1000;

double PercentileMs(std::vector<qint64> nanoseconds, double fraction)
{
    const auto rank = static_cast<size_t>(fraction * double(nanoseconds.size() - 1) + 0.5);
    std::nth_element(nanoseconds.begin(), nanoseconds.begin() + qsizetype(rank), nanoseconds.end());
    return double(nanoseconds[rank]) / 1e6;
}

bool Fail(const char* what)
{
    std::fprintf(stderr, "bench_scanner: %s\n", what);
    return false;
}

bool Run(int codeCount)
{
    QTemporaryDir programDir;
    ScannerPty scanner(programDir.path());
    if (!scanner.IsReady())
        return Fail("no pseudo-terminal");
    QFile scanCfg(programDir.filePath(u"Scan.cfg"_s));
    const QByteArray settings =
        "[CURRENT]\r\nModelName=Optic X-9300 (RS-232)\r\nComPort=" + scanner.PortName().toLatin1() +
        "\r\nSpeedPort=115200\r\n";
    if (!scanCfg.open(QIODevice::WriteOnly) || scanCfg.write(settings) != settings.size())
        return Fail("cannot write Scan.cfg");
    scanCfg.close();

    TStructSetting connection;
    FakeGoodsTab goodsTab;
    ScriptedPrompter prompter;
    ScannerController controller(programDir.path(), connection, goodsTab, prompter);
    if (!controller.StartUp())
        return Fail("start-up failed");
    goodsTab.rememberedCell = {3, kRow};
    controller.GoodsTabShown();
    if (goodsTab.indicator.ShapeColour != ScannerIndicator::Colour::LimeGreen)
        return Fail("the scanner port did not open");

    StringGridModel& goods = goodsTab.GoodsModel();
    QElapsedTimer sinceCarriageReturn;
    QEventLoop loop;
    qint64 latency = -1;
    QObject::connect(&goods, &StringGridModel::dataChanged, &loop, [&] {
        latency = sinceCarriageReturn.nsecsElapsed();
        loop.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::vector<qint64> latencies;
    latencies.reserve(size_t(codeCount));
    for (int i = 0; i < codeCount; ++i) {
        // Each code differs from the one before, so every code changes the cell.
        const QByteArray code = QByteArray::number(4600000000000LL + i);
        if (!scanner.Write(code))
            return Fail("cannot write to the pseudo-terminal");
        latency = -1;
        giveUp.start(kGiveUpMs);
        sinceCarriageReturn.start();
        if (!scanner.Write("\r"))
            return Fail("cannot write to the pseudo-terminal");
        loop.exec();
        if (latency < 0 || goods.Cells(3, kRow) != QString::fromLatin1(code))
            return Fail("a code did not arrive");
        latencies.push_back(latency);
    }

    const double median = PercentileMs(latencies, 0.5);
    const double p99 = PercentileMs(latencies, 0.99);
    std::printf("codes:  %d\n", codeCount);
    std::printf("median: %.3f ms (target <= %.0f ms)\n", median, kMedianTargetMs);
    std::printf("p99:    %.3f ms (target <= %.0f ms)\n", p99, kP99TargetMs);
    return median <= kMedianTargetMs && p99 <= kP99TargetMs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Scanned code latency, carriage return to grid cell"_s);
    parser.addHelpOption();
    const QCommandLineOption codes(u"codes"_s, u"Number of codes (default 1000)."_s, u"N"_s,
                                   u"1000"_s);
    parser.addOption(codes);
    parser.process(app);
    const int codeCount = parser.value(codes).toInt();
    if (codeCount < 1) {
        std::fprintf(stderr, "bench_scanner: --codes needs a positive number\n");
        return 2;
    }
    return Run(codeCount) ? 0 : 1;
}
