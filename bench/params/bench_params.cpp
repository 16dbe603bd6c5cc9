// SPDX-License-Identifier: GPL-3.0-or-later
// Times the parameter editor frame from program start to shown with its five
// grids (6000 goods rows) and reports the peak resident memory; then times going
// to goods item 1 and typing a name there against the same at item 6000, which
// must not be slower. Build it in Release; it runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.

#include "link/KktLink.h"
#include "ScriptedPrompter.h"
#include "link/SerialPortTransport.h"
#include "params/StringGridModel.h"
#include "ui/params/TFrameSetTarn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRuns = 5;

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void WaitUntilExposed(QWidget& widget)
{
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

// Goes to an item with "Перейти к товару", types a name into its cell and lets
// the frame repaint; milliseconds.
double GoToItemAndType(TFrameSetTarn& frame, int item)
{
    auto* box = frame.findChild<QLineEdit*>(u"Edit11"_s);
    auto* go = frame.findChild<QPushButton*>(u"Button6"_s);
    QElapsedTimer timer;
    timer.start();
    box->setText(QString::number(item));
    go->click();
    for (QChar character : u"чай зелёный"_s) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QApplication::processEvents();
    }
    frame.CommitEdits();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (frame.GoodsModel().Cells(1, item) != u"ЧАЙ ЗЕЛЁНЫЙ"_s)
        qFatal("item %d did not receive the typed name", item);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double applicationMs = sinceStart.nsecsElapsed() / 1e6;

    QTemporaryDir programDir;
    ScriptedPrompter prompter;
    TStructSetting settings;
    SerialPortTransport transport(programDir.path());
    KktLink link(transport);
    TFrameSetTarn frame(prompter, link, settings);
    const double createdMs = sinceStart.nsecsElapsed() / 1e6;
    frame.InitGrids();
    const double filledMs = sinceStart.nsecsElapsed() / 1e6;
    frame.show();
    WaitUntilExposed(frame);
    const double shownMs = sinceStart.nsecsElapsed() / 1e6;
    const long peakKiB = PeakResidentKiB();

    frame.findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(1);
    QApplication::processEvents();
    double first = 1e300;
    double last = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        first = std::min(first, GoToItemAndType(frame, 1));
        last = std::min(last, GoToItemAndType(frame, 6000));
    }

    QTextStream out(stdout);
    out << "application object:         " << applicationMs << " ms\n"
        << "frame created:               " << createdMs << " ms\n"
        << "grids set up:                " << filledMs << " ms\n"
        << "start to frame shown:        " << shownMs << " ms (target 300)\n"
        << "peak resident memory:        " << peakKiB / 1024.0 << " MB (target 80)\n"
        << "go to item 1 and type:       " << first << " ms\n"
        << "go to item 6000 and type:    " << last << " ms\n";
    return 0;
}
