// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the whole goods base through the parameter editor frame
// against kktsim simulating the register's line speed.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_tarn kktsim
//   QT_QPA_PLATFORM=offscreen build-release/bench/bench_tarn [--items N]
//
// "Записать в ККТ" and then "Прочитать из ККТ" on the goods tab for items 1 to N
// (default 6000), each timed from the press until the handler returns. Target
// for each: within 1.15 x the line's own limit of (51 + 46) bytes x 10 bits /
// 115200 per item, plus 1 ms of purge wait per command (64.1 s for 6000 items).
// It also counts how often the window painted its progress bar and how often
// the bar moved meanwhile, and checks that the read gives the grid back.

#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "params/StringGridModel.h"
#include "ui/params/TFrameSetTarn.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBaud = 115200;
constexpr double kBitsPerByte = 10.0;
constexpr int kItemRequestBytes = 51;
constexpr int kItemAnswerBytes = 46;
constexpr double kPurgeWaitSeconds = 0.001;
constexpr double kLineTargetFactor = 1.15;
constexpr int kGoodsColumns = 5;

// Counts the paint events of one widget.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int Count() const { return m_count; }
    void Reset() { m_count = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

QStringList GoodsRows(const StringGridModel& cells, int items)
{
    QStringList all;
    for (int row = 1; row <= items; ++row)
        for (int column = 1; column <= kGoodsColumns; ++column)
            all.append(cells.Cells(column, row));
    return all;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption itemsOption(u"items"_s, u"Goods items to write and read."_s, u"n"_s,
                                         u"6000"_s);
    parser.addOption(itemsOption);
    parser.addHelpOption();
    parser.process(app);
    const int items = std::clamp(parser.value(itemsOption).toInt(), 1, 6000);

    RegisterRig rig;
    if (!rig.start({u"--baud"_s, QString::number(kBaud)}, 1000))
        return 1;
    rig.settings().Port.Speed = kBaud;
    ScriptedPrompter prompter;
    TFrameSetTarn frame(prompter, rig.link(), rig.settings());
    frame.InitGrids();
    frame.show();

    frame.findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(1);
    frame.findChild<QLineEdit*>(u"Edit3"_s)->setText(u"1"_s);
    frame.findChild<QLineEdit*>(u"Edit4"_s)->setText(QString::number(items));
    StringGridModel& goods = frame.GoodsModel();
    for (int row = 1; row <= items; ++row) {
        goods.SetCells(1, row, u"ТОВАР %1"_s.arg(row));
        goods.SetCells(2, row, row % 2 ? u"Широкий"_s : u"Узкий"_s);
        goods.SetCells(3, row, QString::number(4600000000000LL + row));
        goods.SetCells(4, row, u"%1.%2"_s.arg(row).arg(row % 100, 2, 10, QChar(u'0')));
        goods.SetCells(5, row, QString::number(row % 100));
    }
    const QStringList written = GoodsRows(goods, items);

    auto* progress = frame.findChild<QProgressBar*>(u"ProgressBar1"_s);
    PaintCounter paints(*progress);
    int moves = 0;
    QObject::connect(progress, &QProgressBar::valueChanged, [&moves] { ++moves; });

    const double lineLimit = items * (kItemRequestBytes + kItemAnswerBytes) * kBitsPerByte / kBaud;
    const double target = kLineTargetFactor * lineLimit + items * kPurgeWaitSeconds;
    bool allMet = true;
    const auto run = [&](const QString& button, const char* what) {
        paints.Reset();
        moves = 0;
        QElapsedTimer timer;
        timer.start();
        frame.findChild<QPushButton*>(button)->click();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool met = seconds <= target && prompter.shown.isEmpty();
        allMet = allMet && met;
        std::printf("%s %d goods items at %d baud: %.2f s; line limit %.2f s, ratio %.3f; "
                    "target <= %.2f s: %s; progress bar moved %d times, painted %d times%s\n",
                    what, items, kBaud, seconds, lineLimit, seconds / lineLimit, target,
                    met ? "met" : "missed", moves, paints.Count(),
                    prompter.shown.isEmpty() ? ""
                                             : qPrintable(u" - "_s + prompter.texts().join(u' ')));
    };

    run(u"Button3"_s, "write");
    for (int row = 1; row <= items; ++row)
        for (int column = 1; column <= kGoodsColumns; ++column)
            goods.SetCells(column, row, QString());
    run(u"Button4"_s, "read ");
    const bool same = GoodsRows(goods, items) == written;
    std::printf("read gives the grid back: %s\n", same ? "yes" : "NO");
    std::fflush(stdout);
    rig.sim().stop();
    return allMet && same ? 0 : 1;
}
