// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <optional>

// Benchmarks that measure in a fresh process run themselves again as
// "PROGRAM --child MODE FILE"; the child prints its figures on one line.
namespace FreshProcess {

struct ChildRequest
{
    QString mode;
    QString file;
};

// The request when this process was started as a child.
inline std::optional<ChildRequest> childRequest()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--child"))
        return ChildRequest{arguments[2], arguments[3]};
    return std::nullopt;
}

// Runs program and returns the figures it printed; ends the benchmark when it fails.
inline QList<QByteArray> figures(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed\n", qPrintable(program), qPrintable(arguments.join(u' ')));
        std::exit(1);
    }
    return process.readAllStandardOutput().trimmed().split(' ');
}

// This program's figures for one mode on one file, from a fresh process.
inline QList<QByteArray> childFigures(const QString& mode, const QString& file)
{
    return figures(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--child"), mode, file});
}

} // namespace FreshProcess
