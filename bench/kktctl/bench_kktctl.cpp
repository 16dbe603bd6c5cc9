// SPDX-License-Identifier: GPL-3.0-or-later
// kktctl against the configurator's own frame, and kktctl find's time bound.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_kktctl kktctl kktsim
//   QT_QPA_PLATFORM=offscreen build-release/bench/bench_kktctl [--rounds N] [--items N]
//
// 1. A full configuration (every Tarn section, N goods items, default 6000) is
//    written to kktsim simulating 115200 baud, alternately by "kktctl config
//    write" (a process, timed from its start to its exit) and by the parameter
//    editor frame (the configuration shown in its grids, then "Записать в ККТ"
//    on each tab over its whole range, timed from the first press to the last
//    return). Reported: each time, kktctl / frame (target <= 1.0) and each / the
//    line's own limit (request and answer bytes x 10 bits / 115200 per command).
// 2. kktctl find over 3 ports x 5 speeds where nobody answers (three silent
//    emulators) with a 1000 ms time-out: the total time against the bound it
//    keeps (speeds x time-out, the ports probed side by side) and against the
//    time of probing one after the other (ports x speeds x time-out).

#include "KktSimProcess.h"
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "ToolProcess.h"
#include "exchange/files/ConfigFile.h"
#include "params/StringGridModel.h"
#include "params/TarnTransferPlan.h"
#include "ui/params/TFrameSetTarn.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBaud = 115200;
constexpr double kBitsPerByte = 10.0;
constexpr int kParamBytes = 40 + 36;
constexpr int kItemBytes = 51 + 46;
constexpr int kFindTimeoutMs = 1000;
const QStringList kFindSpeeds{u"115200"_s, u"57600"_s, u"38400"_s, u"19200"_s, u"9600"_s};

TConfig fullConfig()
{
    TConfig config;
    for (int n = 0; n < TConfig_Tarn::kOperatorCount; ++n)
        config.Tarn.Oper[n] = {u"КАССИР"_s, u"Широкий"_s, u"ИВАНОВ"_s, u"Узкий"_s, u"И.И."_s,
                               u"Узкий"_s, u"1234"_s, u"770708389301"_s};
    for (int n = 0; n < TConfig_Tarn::kGoodsCount; ++n)
        config.Tarn.PredmRasch[n] = {u"ТОВАР %1"_s.arg(n + 1), n % 2 ? u"Широкий"_s : u"Узкий"_s,
                                     QString::number(4600000000000LL + n),
                                     u"%1.%2"_s.arg(n).arg(n % 100, 2, 10, QChar(u'0')),
                                     QString::number(n % 100)};
    for (auto& group : config.Tarn.RpiznPredmRasch)
        group = {u"ГРУППА"_s, u"Узкий"_s, u"04 - УСЛУГА"_s, u"6 - НДС не облагается"_s};
    for (auto& line : config.Tarn.Klishe)
        line = {u"СТРОКА КЛИШЕ"_s, u"Широкий"_s};
    for (auto& agent : config.Tarn.Agent)
        agent = {u"+7 495 000-00-00"_s, u"Узкий"_s};
    return config;
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(u"rounds"_s, u"Writes of each kind, alternating."_s,
                                          u"n"_s, u"1"_s);
    const QCommandLineOption itemsOption(u"items"_s, u"Goods items of the configuration."_s,
                                         u"n"_s, u"6000"_s);
    parser.addOptions({roundsOption, itemsOption});
    parser.addHelpOption();
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const int items = std::clamp(parser.value(itemsOption).toInt(), 1, 6000);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"full.conf"_s);
    if (!ConfigFile::WriteConfigFile(fullConfig(), file).ok)
        return 1;
    RegisterRig rig;
    if (!rig.start({u"--baud"_s, QString::number(kBaud)}, 1000))
        return 1;
    rig.settings().Port.Speed = kBaud;

    int commands = 0;
    int lineBytes = 0;
    for (int tab = 0; tab < 5; ++tab) {
        const auto& plan = TarnTransferPlan::Plan(TarnGrid(tab));
        const int rows = TarnGrid(tab) == TarnGrid::Goods ? items : plan.Maximum;
        commands += rows * int(plan.Commands.size());
        lineBytes += rows * int(plan.Commands.size()) *
                     (TarnGrid(tab) == TarnGrid::Goods ? kItemBytes : kParamBytes);
    }
    const double lineLimit = lineBytes * kBitsPerByte / kBaud;

    // The frame, with the configuration shown in its grids as a load does.
    ScriptedPrompter prompter;
    TFrameSetTarn frame(prompter, rig.link(), rig.settings());
    frame.InitGrids();
    frame.show();
    StringGridModel gsm(2, 8);
    TConfig config;
    ConfigFile::ReadConfigFile(file, config);
    ConfigFile::ShowConfig(config, {gsm, frame.OperModel(), frame.GoodsModel(),
                                    frame.GroupsModel(), frame.ClicheModel(), frame.AgentsModel()});
    auto* pages = frame.findChild<QTabWidget*>(u"PageControl1"_s);
    auto* write = frame.findChild<QPushButton*>(u"Button3"_s);
    const auto throughFrame = [&] {
        QElapsedTimer timer;
        timer.start();
        for (int tab = 0; tab < 5; ++tab) {
            pages->setCurrentIndex(tab);
            frame.findChild<QLineEdit*>(u"Edit%1"_s.arg(2 * tab + 1))->setText(u"1"_s);
            const int last = TarnGrid(tab) == TarnGrid::Goods
                                 ? items
                                 : TarnTransferPlan::Plan(TarnGrid(tab)).Maximum;
            frame.findChild<QLineEdit*>(u"Edit%1"_s.arg(2 * tab + 2))
                ->setText(QString::number(last));
            write->click();
        }
        return seconds(timer);
    };
    const QString kktctl = QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s;
    const QStringList arguments{u"--port"_s, rig.sim().linkPath(),
                                u"--speed"_s, QString::number(kBaud),
                                u"config"_s, u"write"_s, file, u"--only"_s,
                                u"operators,goods,groups,cliche,agents"_s, u"--goods"_s,
                                u"1-%1"_s.arg(items)};
    const auto throughKktctl = [&] {
        QElapsedTimer timer;
        timer.start();
        const ToolRun run = runTool(kktctl, arguments, 3600000);
        const double time = seconds(timer);
        return run.exitCode == 0 ? time : -1.0;
    };

    std::printf("config write: %d commands at %d baud, line limit %.2f s\n", commands, kBaud,
                lineLimit);
    bool met = true;
    for (int round = 1; round <= rounds; ++round) {
        const double byFrame = throughFrame();
        const double byKktctl = throughKktctl();
        const bool ok = byKktctl > 0 && prompter.shown.isEmpty() && byKktctl <= byFrame;
        met = met && ok;
        std::printf("round %d: frame %.2f s (%.3f x line), kktctl %.2f s (%.3f x line); "
                    "kktctl / frame %.3f (target <= 1.0): %s\n",
                    round, byFrame, byFrame / lineLimit, byKktctl, byKktctl / lineLimit,
                    byKktctl / byFrame, ok ? "met" : "missed");
        std::fflush(stdout);
    }
    rig.sim().stop();

    // find over three silent lines.
    QTemporaryDir programDir;
    QDir(programDir.path()).mkdir(u"ports"_s);
    std::vector<std::unique_ptr<KktSimProcess>> silent;
    for (int port = 1; port <= 3; ++port) {
        silent.push_back(std::make_unique<KktSimProcess>(QStringLiteral(KKT_BIN_DIR)));
        if (!silent.back()->start({u"--silent"_s}))
            return 1;
        QFile::link(silent.back()->linkPath(),
                    programDir.filePath(u"ports/COM%1"_s.arg(port + 10)));
    }
    QElapsedTimer timer;
    timer.start();
    const ToolRun found =
        runTool(kktctlIn(programDir.path()),
                {u"--timeout"_s, QString::number(kFindTimeoutMs), u"find"_s, u"--speeds"_s,
                 kFindSpeeds.join(u',')});
    const double findTime = seconds(timer);
    const double bound = kFindSpeeds.size() * kFindTimeoutMs / 1000.0;
    const double oneByOne = 3 * bound;
    int requests = 0;
    for (const auto& sim : silent) {
        requests += int(sim->rxFrames().size());
        sim->stop();
    }
    std::printf("find, 3 ports x %lld speeds, nobody answers, time-out %d ms: %.2f s, exit %d, "
                "%d link checks; bound speeds x time-out %.2f s (ratio %.3f); one port after "
                "the other would take %.2f s\n",
                static_cast<long long>(kFindSpeeds.size()), kFindTimeoutMs, findTime,
                found.exitCode, requests, bound, findTime / bound, oneByOne);
    return met ? 0 : 1;
}
