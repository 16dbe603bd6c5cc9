// SPDX-License-Identifier: GPL-3.0-or-later
// kktsim: a fiscal register on a pseudo-terminal, for tests, benchmarks and for
// trying kktprog without a register. See kktsim --help.

#include "KktSimulator.h"
#include "LinkLock.h"
#include "PseudoTerminal.h"
#include "RegisterState.h"
#include "SimCommandLine.h"
#include "TerminationSignals.h"
#include "common/SerialPortName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kUsageError = 64;
constexpr int kFailure = 1;
constexpr int kHighestCom = 99;

int fail(const QString& message, int exitCode = kFailure)
{
    std::fprintf(stderr, "kktsim: %s\n", message.toLocal8Bit().constData());
    return exitCode;
}

QString linkPathFor(const QString& portsDir, int number)
{
    return QDir(portsDir).absoluteFilePath(u"COM"_s + QString::number(number));
}

// Links the terminal as the COM number asked for, or as the lowest free one,
// under a lock that says the link is this process's. A link whose emulator is
// gone counts as free.
bool linkTerminal(PseudoTerminal& terminal, LinkLock& lock, const SimOptions& options,
                  QString& error)
{
    const auto take = [&](const QString& path) {
        if (lock.claim(path, error) != LinkLock::Claim::Taken)
            return false;
        if (terminal.createLink(path, error))
            return true;
        lock.release();
        return false;
    };
    if (options.comNumber)
        return take(linkPathFor(options.portsDir, *options.comNumber));
    for (int number = 1; number <= kHighestCom; ++number) {
        // Another emulator may take the same name in the meantime: then try the next.
        if (take(linkPathFor(options.portsDir, number)))
            return true;
    }
    error = u"no free COM name in %1"_s.arg(options.portsDir);
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    SimCommandLine commandLine;
    switch (commandLine.parse(QCoreApplication::arguments(),
                              SerialPortName::PortsFolder(QCoreApplication::applicationDirPath()))) {
    case SimCommandLine::Outcome::Help:
        std::fputs(commandLine.message().toLocal8Bit().constData(), stdout);
        return 0;
    case SimCommandLine::Outcome::Error:
        return fail(commandLine.message() + u"\nTry kktsim --help."_s, kUsageError);
    case SimCommandLine::Outcome::Run:
        break;
    }
    const SimOptions& options = commandLine.options();

    QString error;
    RegisterState state;
    if (!options.stateFile.isEmpty() && QFileInfo::exists(options.stateFile) &&
        !state.load(options.stateFile, error))
        return fail(u"cannot load the state from %1: %2"_s.arg(options.stateFile, error));

    if (!QDir().mkpath(options.portsDir))
        return fail(u"cannot create the folder %1"_s.arg(options.portsDir));
    PseudoTerminal terminal;
    LinkLock lock;
    if (!terminal.open(error) || !linkTerminal(terminal, lock, options, error))
        return fail(error);

    KktSimulator simulator(terminal, state, options);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);

    std::printf("READY %s\n", terminal.linkPath().toLocal8Bit().constData());
    std::fflush(stdout);
    const int exitCode = QCoreApplication::exec();

    terminal.removeLink();
    lock.release();
    if (!options.stateFile.isEmpty() && !state.save(options.stateFile, error))
        return fail(u"cannot save the state to %1: %2"_s.arg(options.stateFile, error));
    return exitCode;
}
