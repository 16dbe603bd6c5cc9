// SPDX-License-Identifier: GPL-3.0-or-later
// Times kktprog's main window from program start to shown with its start-up
// finished: ProgSett.ini read, the port list taken and Scan.cfg read. Then the
// first use of each frame, which makes it with its grid (6000 goods rows), and
// the scanner's reader, made once the window has been drawn. Reports the peak
// resident memory at each point as well. Build it in Release; it runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "ScriptedPrompter.h"
#include "params/StringGridModel.h"
#include "app/TFormMain.h"
#include "scanner/ScannerController.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double applicationMs = sinceStart.nsecsElapsed() / 1e6;

    // A fresh program folder, as on a first run: ProgSett.ini and Scan.cfg are made.
    QTemporaryDir programDir;
    ScriptedPrompter prompter;
    TFormMain window(programDir.path(), prompter);
    window.show();
    WaitUntilExposed(window);
    const double shownMs = sinceStart.nsecsElapsed() / 1e6;
    const long peakKiB = PeakResidentKiB();

    // A PC without serial ports gets its message from the scripted prompter.
    if (!window.FormReady())
        qFatal("start-up did not finish");
    while (!window.Scanner()->Reader())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // The first choice of each frame in the menu makes it.
    const auto firstShow = [&window](const char* item) {
        QElapsedTimer shown;
        shown.start();
        window.findChild<QAction*>(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        return shown.nsecsElapsed() / 1e6;
    };
    const double tarnMs = firstShow("NTarn1");
    const double gsmMs = firstShow("GSM1");
    if (window.SetTarnFrame()->GoodsModel().RowCount() != 6001)
        qFatal("the goods grid lacks its rows");
    const long framesPeakKiB = PeakResidentKiB();

    QTextStream out(stdout);
    out << "application object:          " << applicationMs << " ms\n"
        << "start to main window shown:  " << shownMs << " ms (target 300)\n"
        << "peak resident memory:        " << peakKiB / 1024.0 << " MB (target 80)\n"
        << "first \"Параметры Tarn\":     " << tarnMs << " ms\n"
        << "first \"Параметры GSM\":      " << gsmMs << " ms\n"
        << "peak with both frames:       " << framesPeakKiB / 1024.0 << " MB\n";
    return 0;
}
