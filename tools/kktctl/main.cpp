// SPDX-License-Identifier: GPL-3.0-or-later
// kktctl: register commands from the command line, for technicians and
// scripts. See kktctl --help.

#include "CtlCommandLine.h"
#include "CtlExitStatus.h"
#include "CtlReport.h"
#include "CtlRunner.h"
#include "CtlTransferRunner.h"
#include "InterruptFlag.h"
#include "PortFinder.h"
#include "TargetFile.h"
#include "TransferProgress.h"
#include "common/ConnectionSettings.h"
#include "common/Windows1251.h"
#include "exchange/GoodsConverter.h"
#include "link/ComPortList.h"
#include "link/ConnectionFromSettings.h"
#include "link/ExchangeLog.h"
#include "link/KktResultWords.h"
#include "link/SerialPortTransport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Parses the command line, works out the connection and runs one command, whose outcome becomes
// the exit status. Version, help and the goods conversion end before any settings are read. The
// port list and the register search come next, as they need no chosen port. The remaining commands
// take hold of the port first; configuration and goods transfers then go through
// CtlTransferRunner, the others through CtlRunner. Results are gathered in the report, which
// finish prints as JSON when that was asked for, while plain text goes to out as it is made.
constexpr int kConversionFailed = 1;

// ProgSett.ini where kktprog keeps it, read only: kktctl never creates it.
TStructSetting savedSettings(const QString& programDir)
{
    // Without the file these stay as default-constructed, and the command line is laid over them.
    TStructSetting settings;
    const QString fileName = ProgSettPath(programDir);
    if (QFile::exists(fileName))
        LoadSettings(fileName, settings);
    return settings;
}

// The command line's values over those of ProgSett.ini.
KktConnection connectionFor(const CtlRequest& request, const TStructSetting& saved)
{
    // Each value is chosen by itself: with --port alone, the speed, time-out and register number
    // still come from the saved settings.
    return ConnectionFromSettings(
        {request.kktNumber.value_or(saved.NumKKT),
         {request.port.value_or(saved.Port.Name), request.speed.value_or(saved.Port.Speed),
          request.timeout.value_or(saved.Port.TimeOut)}});
}

// The report is filled in both modes, but the tab-separated lines are written only in text mode,
// so that standard output holds nothing but the JSON otherwise. A device equal to the name and an
// empty description are left out together with their tab.
int listPorts(const QString& programDir, CtlReport& report, QTextStream& out)
{
    for (const ComPortInfo& port : ListComPorts(programDir)) {
        const QString description = port.platformText();
        report.append(u"ports"_s, QJsonObject{{u"name"_s, port.name},
                                              {u"device"_s, port.device},
                                              {u"description"_s, description}});
        if (!report.isJson()) {
            out << port.name;
            if (port.device != port.name)
                out << '\t' << port.device;
            if (!description.isEmpty())
                out << '\t' << description;
            out << '\n';
        }
    }
    return 0;
}

// Searches the one port named in the request, or the listed ports when none is named. The ports
// tried go into the report even if nothing answers, so a reader of the JSON can tell an empty
// search from an empty port list.
int findRegisters(const CtlRequest& request, const QString& programDir,
                  const TStructSetting& saved, CtlReport& report, QTextStream& out,
                  QTextStream& err)
{
    const QStringList ports =
        request.port ? QStringList{*request.port} : EnumComPorts(programDir);
    const PortFinder finder(programDir, connectionFor(request, saved));
    const QList<PortFinder::Found> found = finder.find(ports, request.speeds);
    report.set(u"ports"_s, QJsonArray::fromStringList(ports));
    for (const PortFinder::Found& register_ : found) {
        report.append(u"found"_s,
                      QJsonObject{{u"port"_s, register_.Port}, {u"speed"_s, register_.Speed}});
        if (!report.isJson())
            out << register_.Port << ' ' << register_.Speed << '\n';
    }
    if (found.isEmpty()) {
        err << "kktctl: no register answered on " << ports.size() << " ports at "
            << request.speeds.size() << " speeds\n";
        // A link result doubles as the exit status here, so a script sees the same number as for a
        // command that got no answer.
        return KktResult::NoAnswer;
    }
    if (request.save) {
        // Starts from the saved settings so that the rest of the file's values survive; only the
        // port name and speed change. A time-out or register number given on the command line is
        // used for the search but not stored. If COM3 answered at 115200 and COM5 at 9600, in that
        // port order, COM3 and 115200 are saved.
        TStructSetting settings = saved;
        settings.Port.Name = found.constFirst().Port;
        settings.Port.Speed = found.constFirst().Speed;
        QString reason;
        // The short circuit matters: nothing is saved unless the preparation succeeded.
        if (!PrepareProgSett(programDir, reason) ||
            !SaveSettings(ProgSettPath(programDir), settings)) {
            err << "kktctl: cannot write " << ProgSettPath(programDir) << '\n';
            return CtlExitStatus::CannotWrite;
        }
        report.set(u"saved"_s, ProgSettPath(programDir));
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Both streams buffer. The returns that bypass finish rely on their destructors to flush the
    // text when main ends.
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Taken before the parser, and only when it is the sole argument; beside other arguments it is
    // left to the parser.
    if (QCoreApplication::arguments().mid(1) == QStringList{u"--version"_s}) {
        out << "kktctl " << KKT_VERSION_TEXT << '\n';
        return 0;
    }

    CtlCommandLine commandLine;
    switch (commandLine.parse(QCoreApplication::arguments())) {
    case CtlCommandLine::Outcome::Help:
        out << commandLine.message();
        return 0;
    case CtlCommandLine::Outcome::Error:
        err << "kktctl: " << commandLine.message() << "\nTry kktctl --help.\n";
        return CtlExitStatus::UsageError;
    case CtlCommandLine::Outcome::ConvertGoods: {
        const CtlRequest& request = commandLine.request();
        const ExchangeResult converted =
            GoodsConverter::ConvertGoodsBase(request.goodsIn, request.goodsOut);
        // The conversion gives only a message, so the exit status is worked out afterwards: first
        // an input that is missing or unreadable, then an output that cannot be written, and what
        // remains is put down to the conversion itself.
        if (!converted.ok) {
            err << "kktctl: " << converted.message << '\n';
            const QFileInfo input(request.goodsIn);
            if (!input.exists() || !input.isReadable())
                return CtlExitStatus::NoInput;
            return TargetFile::WriteRefusal(request.goodsOut) ? CtlExitStatus::CannotWrite
                                                              : kConversionFailed;
        }
        // The changes go to standard error and do not alter the status: a conversion that had to
        // change something still returns 0.
        for (const QString& change : converted.changes)
            err << change << '\n';
        return 0;
    }
    case CtlCommandLine::Outcome::Run:
        break;
    }
    CtlRequest request = commandLine.request();
    if (request.textFromInput) {
        request.text = QTextStream(stdin).readLine();
        // A null string means the input ended before any line; an empty line gives an empty but
        // non-null string and is accepted as the text.
        if (request.text.isNull()) {
            err << "kktctl: --value -: no line on standard input\n";
            return CtlExitStatus::UsageError;
        }
        // Checked before the port is taken, so text that cannot be encoded costs no exchange with
        // the register.
        if (!Windows1251::canEncode(request.text)) {
            err << "kktctl: the text on standard input holds characters that the register's code "
                   "page (Windows-1251) lacks\n";
            return CtlExitStatus::UsageError;
        }
    }

    const QString programDir = QCoreApplication::applicationDirPath();
    const TStructSetting saved = savedSettings(programDir);
    CtlReport report(request);
    // Flushes the buffered text before the JSON, which goes to stdout directly and not through
    // out, so the two cannot change places. The status is written into the JSON and returned
    // unchanged, which lets callers end with return finish(...).
    const auto finish = [&](int exitStatus) {
        out.flush();
        err.flush();
        if (report.isJson()) {
            std::fputs(report.json(exitStatus).constData(), stdout);
            std::fflush(stdout);
        }
        return exitStatus;
    };

    if (request.command == CtlCommand::Ports)
        return finish(listPorts(programDir, report, out));
    if (request.command == CtlCommand::Find)
        return finish(findRegisters(request, programDir, saved, report, out, err));

    const KktConnection connection = connectionFor(request, saved);
    if (connection.PortName.isEmpty()) {
        err << "kktctl: no port: give --port COMn or choose one in kktprog's settings\n";
        return CtlExitStatus::UsageError;
    }
    // Transport, link and hold are declared in the order in which each builds on the one before.
    // Destruction runs backwards, so the hold ends while the other two still exist; keep this
    // order.
    SerialPortTransport transport(programDir);
    KktLink link(transport);
    // The whole run is one transfer: the port is this program's from before its
    // first command, or nothing is sent.
    KktLink::PortHold portHold(link, connection.PortName);
    if (!portHold.take()) {
        err << "kktctl: " << KktResultWords::PortBusy(link.PortError().BusyOwnerPid) << '\n';
        return finish(CtlExitStatus::PortBusy);
    }
    std::optional<ExchangeLog> log;
    if (request.logFile) {
        log.emplace(*request.logFile);
        link.SetLog(&*log);
    }
    // Called after the run, when a failed write can have shown itself. It only prints: the exit
    // status stays that of the command.
    const auto reportLogError = [&] {
        if (log && !log->ErrorString().isEmpty())
            err << "kktctl: the log " << *request.logFile
                << " could not be written: " << log->ErrorString() << '\n';
    };
    switch (request.command) {
    case CtlCommand::ConfigWrite:
    case CtlCommand::ConfigRead:
    case CtlCommand::ConfigVerify:
    case CtlCommand::GoodsWrite:
    case CtlCommand::GoodsRead:
    case CtlCommand::GoodsUndo: {
        // Installed only for transfers, which can stop between two commands. For the other
        // commands Ctrl+C keeps its default action and ends the process.
        InterruptFlag::Install();
        TransferProgress progress(stderr);
        CtlTransferRunner runner(link, connection, progress, report, out, err);
        const int exitStatus = runner.run(request);
        reportLogError();
        return finish(exitStatus);
    }
    default:
        break;
    }
    CtlRunner runner(link, out);
    // The result byte becomes the exit status as it is, without going through finish.
    const quint8 result = runner.run(request, connection);
    // The result byte cannot say why a port did not open; the system can.
    if (result == KktResult::PortFailed && !transport.errorString().isEmpty())
        err << "kktctl: " << transport.errorString() << '\n';
    reportLogError();
    return result;
}
