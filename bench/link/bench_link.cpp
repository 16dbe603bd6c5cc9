// Speed of the register link against kktsim on a pseudo-terminal.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_link
//   build-release/bench/bench_link [--checks N] [--items N]
//
// (a) The time of one command at full terminal speed: the median of N link
//     checks (default 500), each opening and closing the port as every command
//     does, next to the median cost of the transport's steps. Target: under 2 ms.
// (b) Writing N goods items (default 6000) while kktsim simulates 115200 baud,
//     against the line's own limit of (51 + 46) bytes x 10 bits / 115200 per
//     item plus 1 ms of purge wait per item. Target: within 1.15 x the line
//     limit + the purge waits (64.1 s for 6000 items).

#include "link/KktLink.h"
#include "KktSimProcess.h"
#include "link/SerialPortTransport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBaud = 115200;
constexpr double kBitsPerByte = 10.0;
constexpr int kItemRequestBytes = 51;
constexpr int kItemAnswerBytes = 46;
constexpr double kPurgeWaitSeconds = 0.001;
constexpr double kCommandTargetMs = 2.0;
constexpr double kLineTargetFactor = 1.15;

// The median of count runs of step, in milliseconds.
double medianMs(int count, const std::function<void()>& step)
{
    std::vector<qint64> times;
    times.reserve(static_cast<size_t>(count));
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + count / 2, times.end());
    return static_cast<double>(times[static_cast<size_t>(count / 2)]) / 1e6;
}

bool benchCommand(int checks)
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
        return false;
    }
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    KktConnection connection;
    connection.PortName = sim.comName();
    connection.Speed = kBaud;
    connection.TimeOut = 1000;

    bool allDone = true;
    const double command = medianMs(checks, [&] {
        TKktLinkAnswer answer;
        allDone = link.CheckKktLink(connection, answer) == KktResult::Done && allDone;
    });
    // Where the time goes: the transport's steps one by one.
    const double openClose = medianMs(checks, [&] {
        transport.open(connection.PortName, connection.Speed, connection.TimeOut);
        transport.close();
    });
    transport.open(connection.PortName, connection.Speed, connection.TimeOut);
    const double purge = medianMs(checks, [&] { transport.purge(); });
    const QByteArray request = QByteArray::fromHex("17020000000075 0B 19 B2 00");
    const double exchange = medianMs(checks, [&] {
        transport.write(request);
        transport.read(31);
    });
    transport.close();
    sim.stop();

    std::printf("(a) one command at full speed: median %.3f ms over %d link checks "
                "(target < %.1f ms: %s)%s\n",
                command, checks, kCommandTargetMs, command < kCommandTargetMs ? "met" : "missed",
                allDone ? "" : " - some checks failed");
    std::printf("    open + close %.3f ms, purge %.3f ms, write + read %.3f ms\n", openClose, purge,
                exchange);
    return allDone;
}

bool benchGoodsBase(int items)
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    if (!sim.start({u"--baud"_s, QString::number(kBaud)})) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
        return false;
    }
    SerialPortTransport transport(sim.programDir());
    KktLink link(transport);
    KktConnection connection;
    connection.PortName = sim.comName();
    connection.Speed = kBaud;
    connection.TimeOut = 1000;

    QElapsedTimer timer;
    timer.start();
    int failed = 0;
    for (int number = 1; number <= items; ++number) {
        TKktGoodsItem item{static_cast<quint16>(number), '0',
                           u"ТОВАР %1"_s.arg(number),    QString::number(4600000000000LL + number),
                           QString::number(number * 10), 1};
        if (link.ExchangeGoodsItem(connection, KktMode::Write, item) != KktResult::Done)
            ++failed;
    }
    const double measured = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    sim.stop();

    const double lineLimit = items * (kItemRequestBytes + kItemAnswerBytes) * kBitsPerByte / kBaud;
    const double purgeWaits = items * kPurgeWaitSeconds;
    const double target = kLineTargetFactor * lineLimit + purgeWaits;
    std::printf("(b) %d goods items at %d baud: %.2f s; line limit %.2f s + purge waits %.2f s; "
                "ratio to the line limit %.3f (target <= %.2f s: %s)%s\n",
                items, kBaud, measured, lineLimit, purgeWaits, measured / lineLimit, target,
                measured <= target ? "met" : "missed",
                failed == 0 ? "" : qPrintable(u" - %1 writes failed"_s.arg(failed)));
    return failed == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption checks(u"checks"_s, u"Link checks for (a)."_s, u"n"_s, u"500"_s);
    const QCommandLineOption items(u"items"_s, u"Goods items for (b)."_s, u"n"_s, u"6000"_s);
    parser.addOptions({checks, items});
    parser.addHelpOption();
    parser.process(app);

    const int checkCount = std::max(1, parser.value(checks).toInt());
    const int itemCount = std::clamp(parser.value(items).toInt(), 1, 6000);
    const bool commandOk = benchCommand(checkCount);
    const bool goodsOk = benchGoodsBase(itemCount);
    return commandOk && goodsOk ? 0 : 1;
}
