// SPDX-License-Identifier: GPL-3.0-or-later
// Long goods transfers against kktsim simulating the register's line speed:
// what stopping, verifying and logging cost.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_transfer kktsim
//   build-release/bench/bench_transfer [--items N] [--rounds R] [--stops S]
//
// 1. Stop: during a write at 9600 and at 115200 baud a stop is asked for at a
//    random moment from another thread, as a key press arrives while a command
//    waits for its answer; the reaction is the time from the ask until the
//    write has returned. Target: within one command's time. The same for the
//    GSM/Wi-Fi parameters, which stop between parameters: within the commands
//    of the parameter under way (one, or three for the server name).
// 2. Verify: writing N items (default 6000) at 115200 baud, then reading them
//    back and comparing; the verify's time as a ratio to the write's.
// 3. Log: the same write with the exchange log on and off, alternated R times
//    (default 2); target: with the log within 1 % of without. The log's own cost
//    per command is also timed alone, without the line.
// 4. Port lock: a write of 600 items at 115200 baud with the port held for the
//    transfer and with no hold at all, alternated 5 times; target: with the
//    lock within 1 % of without.

#include "KktSimProcess.h"
#include "LatePress.h"
#include "gsm/GsmParameter.h"
#include "gsm/GsmTransfer.h"
#include "link/ExchangeLog.h"
#include "link/KktLink.h"
#include "link/KktTransport.h"
#include "link/SerialPortTransport.h"
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"
#include "params/TarnTransfer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGoodsColumns = 6;
constexpr double kBitsPerByte = 10.0;
constexpr int kItemFrameBytes = 51 + 46;
constexpr int kParamFrameBytes = 40 + 36;
constexpr int kGsmGridRows = 8;

void FillGoods(StringGridModel& goods, int items)
{
    for (int row = 1; row <= items; ++row) {
        goods.SetCells(1, row, u"ТОВАР %1"_s.arg(row));
        goods.SetCells(2, row, row % 2 ? u"Широкий"_s : u"Узкий"_s);
        goods.SetCells(3, row, QString::number(4600000000000LL + row));
        goods.SetCells(4, row, u"%1.%2"_s.arg(row).arg(row % 100, 2, 10, QChar(u'0')));
        goods.SetCells(5, row, QString::number(row % 100));
    }
}

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// From first to last commands' time, at random.
std::chrono::microseconds RandomDelay(double first, double last, double commandMs)
{
    return std::chrono::microseconds(
        qint64((first + QRandomGenerator::global()->bounded(last - first)) * commandMs * 1000.0));
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The register transport with no port lock: every command opens the device as
// it does under the lock, but nothing holds the port between commands.
class UnlockedTransport final : public KktTransport
{
public:
    explicit UnlockedTransport(KktTransport& transport) : m_transport(transport) {}

    bool open(const QString& portName, qint32 speed, qint32 readTimeoutMs) override
    {
        return m_transport.open(portName, speed, readTimeoutMs);
    }
    void close() override { m_transport.close(); }
    void purge() override { m_transport.purge(); }
    void write(QByteArrayView bytes) override { m_transport.write(bytes); }
    QByteArray read(qsizetype maxBytes) override { return m_transport.read(maxBytes); }

private:
    KktTransport& m_transport;
};

struct Bench
{
    KktSimProcess& Sim;
    SerialPortTransport Transport;
    KktLink Link;
    StringGridModel Goods;

    explicit Bench(KktSimProcess& sim)
        : Sim(sim), Transport(sim.programDir()), Link(Transport),
          Goods(kGoodsColumns, TarnGridLayout::RowCount(TarnGrid::Goods))
    {
    }

    KktConnection Connection(int baud) const
    {
        KktConnection connection;
        connection.PortName = Sim.comName();
        connection.Speed = baud;
        connection.TimeOut = 1000;
        return connection;
    }
};

// Milliseconds from the ask to the write's return, for stops asked at random
// moments of a 600-item write.
std::vector<double> StopReactions(Bench& bench, int baud, int stops)
{
    const double commandMs = kItemFrameBytes * kBitsPerByte / baud * 1000.0;
    std::vector<double> reactions;
    for (int i = 0; i < stops; ++i) {
        TarnTransfer transfer(bench.Link, bench.Connection(baud), [](int) {});
        LatePress press(*QCoreApplication::instance(), RandomDelay(5, 25, commandMs),
                        [&transfer] { transfer.Tracker().RequestStop(); });
        const auto failure = transfer.Run(TarnGrid::Goods, bench.Goods, KktMode::Write, 1, 600);
        const double reaction = press.MsSinceAsked();
        QCoreApplication::processEvents();
        if (!failure || !failure->Stopped || reaction < 0) {
            std::printf("  stop %d at %d baud did not stop the write\n", i + 1, baud);
            continue;
        }
        reactions.push_back(reaction);
    }
    std::printf("stop at %6d baud: one command %.2f ms; reaction median %.2f ms, worst %.2f ms "
                "over %zu stops; %s\n",
                baud, commandMs, Median(reactions),
                reactions.empty() ? 0.0 : *std::max_element(reactions.begin(), reactions.end()),
                reactions.size(),
                !reactions.empty() &&
                        *std::max_element(reactions.begin(), reactions.end()) <= commandMs + 2.0
                    ? "within one command (+2 ms purge and scheduling)"
                    : "LONGER than one command");
    return reactions;
}

// The same for the GSM/Wi-Fi parameters: a stop at a random moment of the nine
// commands, and the reaction against the commands left of the parameter under
// way when it was asked.
bool GsmStopReactions(Bench& bench, int baud, int stops)
{
    const double commandMs = kParamFrameBytes * kBitsPerByte / baud * 1000.0;
    StringGridModel grid(2, kGsmGridRows);
    for (const GsmParameter& parameter : GsmParameters())
        grid.SetCells(1, parameter.gridRow, QString(parameter.maxLength, u'7'));
    std::vector<double> reactions;
    // The reaction over the time the commands of the last parameter done took.
    std::vector<double> overOwnCommands;
    for (int i = 0; i < stops; ++i) {
        GsmTransfer transfer(bench.Link, bench.Connection(baud), [](int) {});
        QElapsedTimer clock;
        clock.start();
        LatePress press(*QCoreApplication::instance(), RandomDelay(0, 7, commandMs),
                        [&transfer] { transfer.Tracker().RequestStop(); });
        const auto failure = transfer.Run(grid, KktMode::Write);
        const double reaction = press.MsSinceAsked();
        const double runMs = double(clock.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        if (!failure || !failure->Stopped || reaction < 0) {
            std::printf("  GSM stop %d at %d baud did not stop the write\n", i + 1, baud);
            continue;
        }
        // Each command also opens and closes the port: its time as this run took it.
        const int done = transfer.Tracker().RowsDone();
        int commands = 0;
        for (int parameter = 0; parameter < done; ++parameter)
            commands += GsmParameters().at(std::size_t(parameter)).pieces;
        const int pieces = done > 0 ? GsmParameters().at(std::size_t(done - 1)).pieces : 1;
        const double takenMs = runMs / std::max(commands, 1);
        reactions.push_back(reaction);
        overOwnCommands.push_back(reaction / (pieces * std::max(takenMs, commandMs)));
    }
    const double worstRatio =
        overOwnCommands.empty() ? 0.0
                                : *std::max_element(overOwnCommands.begin(), overOwnCommands.end());
    // Two milliseconds for purging and scheduling, as for the goods.
    const bool met = !reactions.empty() && worstRatio <= 1.0 + 2.0 / commandMs;
    std::printf(
        "GSM stop at %6d baud: one command %.2f ms; reaction median %.2f ms, worst %.2f ms; "
        "worst as a share of the parameter's own commands %.2f over %zu stops; %s\n",
        baud, commandMs, Median(reactions),
        reactions.empty() ? 0.0 : *std::max_element(reactions.begin(), reactions.end()), worstRatio,
        reactions.size(),
        met ? "within the parameter under way (+2 ms)" : "LONGER than the parameter");
    return met;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption itemsOption(u"items"_s, u"Goods items to write."_s, u"n"_s, u"6000"_s);
    const QCommandLineOption roundsOption(u"rounds"_s, u"Log on/off pairs."_s, u"r"_s, u"2"_s);
    const QCommandLineOption stopsOption(u"stops"_s, u"Stops per speed."_s, u"s"_s, u"10"_s);
    parser.addOptions({itemsOption, roundsOption, stopsOption});
    parser.addHelpOption();
    parser.process(app);
    const int items = std::clamp(parser.value(itemsOption).toInt(), 1, 6000);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const int stops = std::max(1, parser.value(stopsOption).toInt());

    QTemporaryDir logDir;
    bool allMet = true;
    for (const int baud : {9600, 115200}) {
        KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
        if (!sim.start({u"--baud"_s, QString::number(baud)})) {
            std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
            return 1;
        }
        Bench bench(sim);
        FillGoods(bench.Goods, 600);
        const std::vector<double> reactions = StopReactions(bench, baud, stops);
        const double commandMs = kItemFrameBytes * kBitsPerByte / baud * 1000.0;
        allMet = allMet && !reactions.empty() &&
                 *std::max_element(reactions.begin(), reactions.end()) <= commandMs + 2.0;
        allMet = GsmStopReactions(bench, baud, stops) && allMet;
        sim.stop();
    }

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    if (!sim.start({u"--baud"_s, u"115200"_s})) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
        return 1;
    }
    Bench bench(sim);
    FillGoods(bench.Goods, items);
    const auto write = [&](ExchangeLog* log) {
        bench.Link.SetLog(log);
        TarnTransfer transfer(bench.Link, bench.Connection(115200), [](int) {});
        QElapsedTimer timer;
        timer.start();
        const bool done = !transfer.Run(TarnGrid::Goods, bench.Goods, KktMode::Write, 1, items);
        bench.Link.SetLog(nullptr);
        return done ? Seconds(timer) : -1.0;
    };

    // Verify against the write just before it.
    const double written = write(nullptr);
    TarnTransfer verifier(bench.Link, bench.Connection(115200), [](int) {});
    QElapsedTimer verifyTimer;
    verifyTimer.start();
    const TransferVerification verification =
        verifier.Verify(TarnGrid::Goods, bench.Goods, 1, items);
    const double verified = Seconds(verifyTimer);
    const bool verifyClean = !verification.ReadFailure && verification.Differences.empty();
    std::printf("verify %d items at 115200 baud: write %.2f s, verify %.2f s, ratio %.3f; %s\n",
                items, written, verified, verified / written,
                verifyClean ? "no differences" : "DIFFERENCES OR FAILURE");
    allMet = allMet && verifyClean;

    // The log on and off, alternated; the order flips every round.
    std::vector<double> withLog;
    std::vector<double> withoutLog;
    for (int round = 0; round < rounds; ++round) {
        ExchangeLog log(logDir.filePath(u"exchange-%1.log"_s.arg(round)));
        const bool logFirst = round % 2 == 1;
        for (int pass = 0; pass < 2; ++pass) {
            const bool logged = (pass == 0) == logFirst;
            const double seconds = write(logged ? &log : nullptr);
            (logged ? withLog : withoutLog).push_back(seconds);
            std::printf("  round %d, log %s: %.3f s\n", round + 1, logged ? "on " : "off", seconds);
        }
    }
    const double ratio = Median(withLog) / Median(withoutLog);
    std::printf("write %d items at 115200 baud: log off median %.3f s, log on median %.3f s, "
                "ratio %.4f; target <= 1.01: %s\n",
                items, Median(withoutLog), Median(withLog), ratio,
                ratio <= 1.01 ? "met" : "missed");
    allMet = allMet && ratio <= 1.01;

    // The port lock on and off, alternated; the order flips every round.
    constexpr int lockItems = 600;
    constexpr int lockRounds = 5;
    UnlockedTransport unlockedTransport(bench.Transport);
    KktLink unlockedLink(unlockedTransport);
    std::vector<double> locked;
    std::vector<double> unlocked;
    for (int round = 0; round < lockRounds; ++round) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool withLock = (pass == 0) == (round % 2 == 0);
            TarnTransfer transfer(withLock ? bench.Link : unlockedLink, bench.Connection(115200),
                                  [](int) {});
            QElapsedTimer timer;
            timer.start();
            const bool done =
                !transfer.Run(TarnGrid::Goods, bench.Goods, KktMode::Write, 1, lockItems);
            (withLock ? locked : unlocked).push_back(done ? Seconds(timer) : -1.0);
        }
    }
    const double lockRatio = Median(locked) / Median(unlocked);
    std::printf("write %d items at 115200 baud: no lock median %.3f s, port held median %.3f s, "
                "ratio %.4f; target <= 1.01: %s\n",
                lockItems, Median(unlocked), Median(locked), lockRatio,
                lockRatio <= 1.01 ? "met" : "missed");
    allMet = allMet && lockRatio <= 1.01;
    sim.stop();

    // The log's own cost per command, without the line.
    ExchangeLog alone(logDir.filePath(u"alone.log"_s));
    KktExchangeRecord record;
    record.Port = u"COM5"_s;
    record.Command = 'T';
    record.Sent.Bytes = QByteArray(51, '\x17');
    record.Received.Bytes = QByteArray(46, '\x06');
    record.Attempts = 1;
    constexpr int lines = 20000;
    QElapsedTimer aloneTimer;
    aloneTimer.start();
    for (int i = 0; i < lines; ++i)
        alone.Record(record);
    const double perLineUs = Seconds(aloneTimer) * 1e6 / lines;
    const double commandUs = kItemFrameBytes * kBitsPerByte / 115200 * 1e6;
    std::printf("log line alone: %.1f us per command, %.2f %% of one goods command's line time "
                "at 115200 baud (%.0f us)\n",
                perLineUs, 100.0 * perLineUs / commandUs, commandUs);
    std::fflush(stdout);
    return allMet ? 0 : 1;
}
