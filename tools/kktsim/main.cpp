// kktsim: a fiscal register on a pseudo-terminal, for tests, benchmarks and for
// trying kktprog without a register. See kktsim --help.

#include "KktSimulator.h"
#include "PseudoTerminal.h"
#include "RegisterState.h"
#include "SimCommandLine.h"
#include "TerminationSignals.h"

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

// Links the terminal as the COM number asked for, or as the lowest free one.
bool linkTerminal(PseudoTerminal& terminal, const SimOptions& options, QString& error)
{
    if (options.comNumber)
        return terminal.createLink(linkPathFor(options.portsDir, *options.comNumber), error);
    for (int number = 1; number <= kHighestCom; ++number) {
        const QString path = linkPathFor(options.portsDir, number);
        const QFileInfo existing(path);
        if (existing.isSymLink() || existing.exists())
            continue;
        // Another emulator may take the same name in the meantime: then try the next.
        if (terminal.createLink(path, error))
            return true;
        if (!QFileInfo(path).isSymLink())
            return false;
    }
    error = u"no free COM name in %1"_s.arg(options.portsDir);
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (QCoreApplication::arguments().mid(1) == QStringList{u"--version"_s}) {
        std::printf("kktsim %s\n", KKT_VERSION_TEXT);
        return 0;
    }

    SimCommandLine commandLine;
    switch (commandLine.parse(QCoreApplication::arguments(),
                              QDir(QCoreApplication::applicationDirPath()).filePath(u"ports"_s))) {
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
    if (!terminal.open(error) || !linkTerminal(terminal, options, error))
        return fail(error);

    KktSimulator simulator(terminal, state, options);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);

    std::printf("READY %s\n", terminal.linkPath().toLocal8Bit().constData());
    std::fflush(stdout);
    const int exitCode = QCoreApplication::exec();

    terminal.removeLink();
    if (!options.stateFile.isEmpty() && !state.save(options.stateFile, error))
        return fail(u"cannot save the state to %1: %2"_s.arg(options.stateFile, error));
    return exitCode;
}
