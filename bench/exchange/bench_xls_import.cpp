// SPDX-License-Identifier: GPL-3.0-or-later
// bench_xls_import [RUNS]: the Excel import of the workbook of 6000 goods, the
// reader program started for each run as the configurator does; prints each
// run's time in ms on a line of its own, then the median and the best against
// the target. compare_xls_import.py runs two builds of it in turn, so that a
// busy machine slows both alike.

#include "exchange/sheets/XlsTool.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTargetMs = 30;

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 21;
    if (runs < 1) {
        std::fputs("usage: bench_xls_import [RUNS]\n", stderr);
        return 2;
    }
    const QString workbook = QStringLiteral(KKT_BENCH_WORKBOOK);
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    const auto import = [&] {
        const ExchangeResult result = XlsTool::LoadGoodsFromXls(workbook, goods);
        if (!result.ok ||
            goods.Cells(GoodsSchema::GridColumn::Name, GoodsSchema::kItemCount).isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(result.message));
            std::exit(1);
        }
    };
    import(); // warm caches and the file system
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        import();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::printf("%.3f\n", times.back());
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("# median %.2f ms  best %.2f ms  target <= %.0f ms  %s\n", median, times.front(),
                kTargetMs, median <= kTargetMs ? "met" : "MISSED");
    return 0;
}
