// SPDX-License-Identifier: GPL-3.0-or-later
// The changed-only goods write against the whole write, side by side, on kktsim
// simulating the register's line at 19200 baud:
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_changed kktsim
//   build-release/bench/bench_changed [--items N]
//
// The register holds 6000 items and the grid differs in 50 prices and 3 names.
// For each write: its commands, its time, and the line time of its frames (the
// bytes of every request and answer at 10 bits a byte); the changed-only
// write's time as a ratio to its line time (target: at most 1.1). The whole
// write sends N items (default 6000), N < 6000 to measure a part of it.

#include "KktSimProcess.h"
#include "link/SerialPortTransport.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/TransferTracker.h"
#include "snapshot/ChangedGoodsWrite.h"
#include "snapshot/GoodsItemsSection.h"
#include "snapshot/GoodsSnapshotKeeper.h"
#include "snapshot/ItemRanges.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBaud = 19200;
constexpr double kBitsPerByte = 10.0;

void fillBase(StringGridModel& goods)
{
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item) {
        goods.SetCells(1, item, u"ТОВАР %1"_s.arg(item));
        goods.SetCells(2, item, u"Узкий"_s);
        goods.SetCells(3, item, QString::number(4600000000000LL + item));
        goods.SetCells(4, item, u"%1.00"_s.arg(item % 500 + 1));
        goods.SetCells(5, item, QString::number(item % 16));
    }
}

void change(StringGridModel& goods)
{
    for (int i = 0; i < 53; ++i) {
        const int item = 7 + i * 113;
        if (i < 50)
            goods.SetCells(4, item, u"999.%1"_s.arg(i % 90 + 10));
        else
            goods.SetCells(1, item, u"НОВОЕ %1"_s.arg(i));
    }
}

struct Figures
{
    qsizetype Commands;
    double Seconds;
    double LineSeconds;
};

// The frames kktsim saw since the counts given, and the time they take on the line.
Figures figures(const KktSimProcess& sim, qsizetype rxBefore, qsizetype txBefore, double seconds)
{
    const QList<QByteArray> rx = sim.rxFrames().mid(rxBefore);
    const QList<QByteArray> tx = sim.txFrames().mid(txBefore);
    qsizetype bytes = 0;
    for (const QByteArray& frame : rx + tx)
        bytes += frame.size();
    return {rx.size(), seconds, double(bytes) * kBitsPerByte / kBaud};
}

void print(const char* what, const Figures& figures)
{
    std::printf("%-13s %6lld commands  %9.2f s  line %9.2f s  ratio %.3f\n", what,
                static_cast<long long>(figures.Commands), figures.Seconds, figures.LineSeconds,
                figures.Seconds / figures.LineSeconds);
}

KktConnection connection(const KktSimProcess& sim)
{
    KktConnection connection;
    connection.PortName = sim.comName();
    connection.Speed = kBaud;
    return connection;
}

// A whole write of the first count items through a session, the snapshot kept.
bool writeWhole(KktLink& link, const KktSimProcess& sim, StringGridModel& goods, int count)
{
    const SnapshotKey key{sim.comName(), 0};
    GoodsSnapshotKeeper keeper(key, ItemRanges::Span(1, count), KktMode::Write);
    TransferSession session([](TransferTracker&, int, int) {});
    GoodsItemsSection section(
        link, connection(sim), [](int) {}, goods, ItemRanges::Span(1, count));
    const TransferOutcome outcome =
        session.Run(section, {int(TarnGrid::Goods), KktMode::Write, 1, count}, false);
    return outcome.Succeeded() && keeper.AfterRun(goods, outcome).ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption itemsOption(u"items"_s, u"Items of the whole write."_s, u"n"_s,
                                         QString::number(GoodsSchema::kItemCount));
    parser.addOption(itemsOption);
    parser.process(application);
    const int wholeItems =
        std::clamp(parser.value(itemsOption).toInt(), 1, GoodsSchema::kItemCount);

    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    const QString state = dataHome.filePath(u"register.state"_s);
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    fillBase(goods);

    // The register filled at full speed, then slowed to the line's.
    if (!sim.start({u"--state"_s, state}) ||
        !writeWhole(link, sim, goods, GoodsSchema::kItemCount) || !sim.stop() ||
        !sim.start({u"--state"_s, state, u"--baud"_s, QString::number(kBaud)})) {
        std::fprintf(stderr, "kktsim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }

    change(goods);
    ChangedGoodsWrite write(
        link, connection(sim), {sim.comName(), 0}, [](TransferTracker&, int, int) {}, [](int) {});
    QElapsedTimer timer;
    qsizetype rx = sim.rxFrames().size();
    qsizetype tx = sim.txFrames().size();
    timer.start();
    const bool compared = write.Compare(goods);
    const double compareSeconds = double(timer.nsecsElapsed()) / 1e9;
    if (!compared || !write.Check(1).Succeeded() || !write.Problem().isEmpty() ||
        !write.Write(goods, false)) {
        std::fprintf(stderr, "changed-only write: %s\n", qPrintable(write.Problem()));
        return 1;
    }
    std::printf("comparing with the snapshot: %.3f s\n", compareSeconds);
    const Figures changed = figures(sim, rx, tx, double(timer.nsecsElapsed()) / 1e9);
    std::printf("%lld items changed of %d at %d baud\n",
                static_cast<long long>(write.Changes().Items().size()), GoodsSchema::kItemCount,
                kBaud);
    print("changed-only", changed);

    rx = sim.rxFrames().size();
    tx = sim.txFrames().size();
    timer.restart();
    if (!writeWhole(link, sim, goods, wholeItems)) {
        std::fprintf(stderr, "whole write failed\n");
        return 1;
    }
    print("whole", figures(sim, rx, tx, double(timer.nsecsElapsed()) / 1e9));
    sim.stop();
    return 0;
}
