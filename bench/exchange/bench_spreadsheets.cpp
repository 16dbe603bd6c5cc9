// SPDX-License-Identifier: GPL-3.0-or-later
// bench_spreadsheets [RUNS]: times the goods base to and from the spreadsheet
// files, 6000 items with Cyrillic names, 13-digit barcodes and prices with
// kopecks: the .xlsx, .ods and .csv imports and the .xlsx and .csv exports,
// each held against the .xls import of the same goods in the same run. The
// operations take turns within every run, so a busy machine slows them alike.
// Prints the median and best of RUNS runs (default 15) and the ratio of each
// median to the .xls import's.

#include "exchange/common/GoodsGrid.h"
#include "exchange/sheets/SpreadsheetGoods.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kTargetMs = 100;

struct Operation
{
    const char* name;
    std::function<ExchangeResult()> run;
    std::vector<double> times;
};

void fillGoods(StringGridModel& goods)
{
    using namespace GoodsSchema;
    GoodsGrid::Reset(goods);
    for (int item = 1; item <= kItemCount; ++item) {
        goods.SetCells(GridColumn::Name, item,
                       u"Товар №%1 весовой, кг."_s.arg(item, 4, 10, QChar(u'0')));
        goods.SetCells(GridColumn::Barcode, item, QString::number(4600000000000 + item));
        goods.SetCells(GridColumn::Price, item,
                       u"%1.%2"_s.arg(item).arg(item % 100, 2, 10, QChar(u'0')));
        goods.SetCells(GridColumn::Department, item, QString::number(item % 8 + 1));
    }
}

void require(const ExchangeResult& result)
{
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
        std::exit(1);
    }
}

// LibreOffice writes the .ods of the exported workbook; nothing without it.
QString odsOf(const QString& workbook, const QString& folder)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        return {};
    QProcess office;
    office.start(soffice, {u"-env:UserInstallation=file://"_s + folder + u"/profile"_s,
                           u"--headless"_s, u"--convert-to"_s, u"ods"_s, u"--outdir"_s, folder,
                           workbook});
    office.waitForFinished(300000);
    const QString ods = folder + u'/' + QFileInfo(workbook).completeBaseName() + u".ods"_s;
    return QFileInfo::exists(ods) ? ods : QString();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    if (runs < 1) {
        std::fputs("usage: bench_spreadsheets [RUNS]\n", stderr);
        return 2;
    }
    const QTemporaryDir folder;
    StringGridModel source(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    StringGridModel target(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    fillGoods(source);
    const QString xlsx = folder.filePath(u"goods.xlsx"_s);
    const QString csv = folder.filePath(u"goods.csv"_s);
    require(SpreadsheetGoods::Export(source, xlsx));
    require(SpreadsheetGoods::Export(source, csv));
    const QString ods = odsOf(xlsx, folder.path());

    std::vector<Operation> operations;
    const auto importOf = [&target](const QString& path) {
        return [&target, path] { return SpreadsheetGoods::Import(path, target); };
    };
#ifdef KKT_BENCH_WORKBOOK
    operations.push_back({".xls import (reference)", importOf(QStringLiteral(KKT_BENCH_WORKBOOK)), {}});
#endif
    operations.push_back({".xlsx import", importOf(xlsx), {}});
    if (!ods.isEmpty())
        operations.push_back({".ods import", importOf(ods), {}});
    operations.push_back({".csv import", importOf(csv), {}});
    const QString xlsxOut = folder.filePath(u"out.xlsx"_s);
    const QString csvOut = folder.filePath(u"out.csv"_s);
    operations.push_back({".xlsx export", [&] { return SpreadsheetGoods::Export(source, xlsxOut); }, {}});
    operations.push_back({".csv export", [&] { return SpreadsheetGoods::Export(source, csvOut); }, {}});

    for (Operation& operation : operations)
        require(operation.run()); // warm caches and the file system
    for (int run = 0; run < runs; ++run) {
        for (Operation& operation : operations) {
            QElapsedTimer timer;
            timer.start();
            require(operation.run());
            operation.times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }

    std::printf("%d runs each, 6000 goods, taking turns\n", runs);
    if (ods.isEmpty())
        std::printf("(no .ods line: LibreOffice, which writes the .ods, is not installed)\n");
    double reference = 0;
    for (Operation& operation : operations) {
        std::sort(operation.times.begin(), operation.times.end());
        const double median = operation.times[operation.times.size() / 2];
        if (reference == 0)
            reference = median;
        std::printf("%-26s median %8.2f ms  best %8.2f ms  %5.2fx the first line  "
                    "target <= %3.0f ms  %s\n",
                    operation.name, median, operation.times.front(), median / reference,
                    kTargetMs, median <= kTargetMs ? "met" : "MISSED");
    }
    return 0;
}
