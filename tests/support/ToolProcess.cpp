// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace Qt::Literals::StringLiterals;

// Runs a tool to its end and collects its exit code and both outputs; kktctlIn() supplies a kktctl
// whose own folder is the test's.
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs,
                const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // Gives the tool end of input, so one that reads standard input to its end can finish.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString kktctlIn(const QString& programDir)
{
    const QString copy = QDir(programDir).filePath(u"kktctl"_s);
    if (!QFile::exists(copy))
        QFile::copy(QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s, copy);
    return copy;
}
