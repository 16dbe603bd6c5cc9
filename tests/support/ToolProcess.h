// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// One run of a command-line tool of ours (kktctl, kktsim) as a process.
struct ToolRun
{
    int exitCode = -1; // -1: it did not end in time
    QString out;
    QString err;
};

// Runs program with arguments, gives it input on standard input and waits up to
// timeoutMs for it to end.
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
                const QByteArray& input = {});

// programDir/kktctl, a copy of the built one, so it reads that folder's
// ProgSett.ini and ports/.
QString kktctlIn(const QString& programDir);
