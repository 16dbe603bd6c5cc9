// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the register link against kktsim on a pseudo-terminal, the Unix
// transport side by side with the QSerialPort one (the reference), alternated
// in one run.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_link
//   build-release/bench/bench_link [--checks N] [--items N] [--busy] [--no-goods]
//
// (a) One command at full terminal speed: link checks in alternating rounds of
//     each transport; the median per command and of open + close alone.
//     Target: at most 1.25 ms per command, of which the purge wait is 1.1 ms.
// (b) Writing N goods items (default 6000) while kktsim simulates 115200 baud,
//     against the bound: the line's own limit of (51 + 46) bytes x 10 bits /
//     115200 per item plus the 1 ms wait after every purge (56.52 s for 6000
//     items). Target: at most 1.05 x the bound.
// --busy writes to the disk all the while (dd with fdatasync in a loop, in the
// folder of the run), the case where a lock file's disk sync costs most.

#include "KktSimProcess.h"
#include "link/KktLink.h"
#include "link/QtSerialTransport.h"
#include "link/UnixSerialTransport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBaud = 115200;
constexpr double kBitsPerByte = 10.0;
constexpr int kItemRequestBytes = 51;
constexpr int kItemAnswerBytes = 46;
constexpr double kPurgeWaitSeconds = 0.001;
constexpr double kCommandTargetMs = 1.25;
constexpr double kBoundTargetFactor = 1.05;
constexpr int kRoundSize = 50;

struct Candidate
{
    const char* name;
    std::unique_ptr<KktTransport> transport;
    std::vector<qint64> commandNs;
    std::vector<qint64> openCloseNs;
};

double medianMs(std::vector<qint64> times)
{
    if (times.empty())
        return 0;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return double(times[times.size() / 2]) / 1e6;
}

std::vector<Candidate> candidates(const QString& programDir)
{
    std::vector<Candidate> list;
    list.push_back({"Unix transport", std::make_unique<UnixSerialTransport>(programDir), {}, {}});
    list.push_back({"QSerialPort (reference)", std::make_unique<QtSerialTransport>(programDir), {}, {}});
    return list;
}

bool benchCommand(int checks)
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
        return false;
    }
    KktConnection connection;
    connection.PortName = sim.comName();
    connection.Speed = kBaud;
    connection.TimeOut = 1000;
    std::vector<Candidate> list = candidates(sim.programDir());

    bool allDone = true;
    QElapsedTimer timer;
    for (int done = 0; done < checks; done += kRoundSize) {
        for (Candidate& candidate : list) {
            KktLink link(*candidate.transport);
            for (int i = 0; i < kRoundSize; ++i) {
                TKktLinkAnswer answer;
                timer.start();
                allDone = link.CheckKktLink(connection, answer) == KktResult::Done && allDone;
                candidate.commandNs.push_back(timer.nsecsElapsed());
                timer.start();
                candidate.transport->open(connection.PortName, connection.Speed, connection.TimeOut);
                candidate.transport->close();
                candidate.openCloseNs.push_back(timer.nsecsElapsed());
            }
        }
    }
    sim.stop();

    std::printf("(a) one link check at full speed, median of %d each, alternated in rounds of %d\n",
                int(list.front().commandNs.size()), kRoundSize);
    const double reference = medianMs(list.back().commandNs);
    for (Candidate& candidate : list) {
        const double command = medianMs(candidate.commandNs);
        std::printf("    %-24s command %.3f ms (target <= %.2f ms: %s), open + close %.3f ms, "
                    "reference / this %.2f\n",
                    candidate.name, command, kCommandTargetMs,
                    command <= kCommandTargetMs ? "met" : "missed",
                    medianMs(candidate.openCloseNs), reference / command);
    }
    if (!allDone)
        std::printf("    some checks failed\n");
    return allDone;
}

double goodsSeconds(KktTransport& transport, const QString& comName, int items, int& failed)
{
    KktLink link(transport);
    KktConnection connection;
    connection.PortName = comName;
    connection.Speed = kBaud;
    connection.TimeOut = 1000;
    QElapsedTimer timer;
    timer.start();
    for (int number = 1; number <= items; ++number) {
        TKktGoodsItem item{static_cast<quint16>(number), '0',
                           u"ТОВАР %1"_s.arg(number),    QString::number(4600000000000LL + number),
                           QString::number(number * 10), 1};
        if (link.ExchangeGoodsItem(connection, KktMode::Write, item) != KktResult::Done)
            ++failed;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

bool benchGoodsBase(int items, bool busy)
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    if (!sim.start({u"--baud"_s, QString::number(kBaud)})) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
        return false;
    }
    QProcess writer;
    if (busy) {
        const QString file = QDir::current().filePath(u"bench_link_dd.bin"_s);
        writer.start(u"sh"_s, {u"-c"_s, u"while :; do dd if=/dev/zero of='%1' bs=1M count=64 "
                                        u"conv=fdatasync 2>/dev/null; done"_s.arg(file)});
        writer.waitForStarted();
    }
    const double bound = items * ((kItemRequestBytes + kItemAnswerBytes) * kBitsPerByte / kBaud +
                                  kPurgeWaitSeconds);
    std::printf("(b) %d goods items at %d baud%s; bound %.2f s\n", items, kBaud,
                busy ? ", disk busy (dd)" : ", disk quiet", bound);
    int failed = 0;
    for (Candidate& candidate : candidates(sim.programDir())) {
        const double seconds =
            goodsSeconds(*candidate.transport, sim.comName(), items, failed);
        std::printf("    %-24s %.2f s, %.3f x the bound (target <= %.2f: %s)\n", candidate.name,
                    seconds, seconds / bound, kBoundTargetFactor,
                    seconds / bound <= kBoundTargetFactor ? "met" : "missed");
        std::fflush(stdout);
    }
    if (busy) {
        writer.kill();
        writer.waitForFinished();
        QFile::remove(QDir::current().filePath(u"bench_link_dd.bin"_s));
    }
    sim.stop();
    if (failed != 0)
        std::printf("    %d writes failed\n", failed);
    return failed == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption checks(u"checks"_s, u"Link checks for (a), per transport."_s, u"n"_s,
                                    u"1000"_s);
    const QCommandLineOption items(u"items"_s, u"Goods items for (b)."_s, u"n"_s, u"6000"_s);
    const QCommandLineOption busy(u"busy"_s, u"Keep the disk busy during (b)."_s);
    const QCommandLineOption noGoods(u"no-goods"_s, u"Leave out (b)."_s);
    parser.addOptions({checks, items, busy, noGoods});
    parser.addHelpOption();
    parser.process(app);

    const int checkCount = std::max(kRoundSize, parser.value(checks).toInt());
    const int itemCount = std::clamp(parser.value(items).toInt(), 1, 6000);
    const bool commandOk = benchCommand(checkCount);
    const bool goodsOk = parser.isSet(noGoods) || benchGoodsBase(itemCount, parser.isSet(busy));
    return commandOk && goodsOk ? 0 : 1;
}
