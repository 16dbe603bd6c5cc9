// SPDX-License-Identifier: GPL-3.0-or-later
#include "KktSimProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives one kktsim child process from launch to checked stop and turns its trace file into
// frames. start() picks a COM number, launches the program and blocks until its READY line; stop()
// ends it and checks what it left; the frame lists reread the trace whenever they are asked.
// Failures of start() and stop() return false and leave the reason in m_error, which a later
// success does not clear.
constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 10000;
constexpr int kFirstComNumber = 9;
constexpr int kLastComNumber = 99;

} // namespace

KktSimProcess::KktSimProcess(QString binDir) : m_binDir(std::move(binDir)) {}

// Stops a process still running so that it does not outlive the test; a failure can only be
// logged, as a destructor has no result.
KktSimProcess::~KktSimProcess()
{
    if (isRunning() && !stop())
        qWarning("KktSimProcess: %s", qPrintable(m_error));
}

bool KktSimProcess::start(const QStringList& options)
{
    if (isRunning()) {
        m_error = u"kktsim is already running"_s;
        return false;
    }
    if (!m_programDir.isValid()) {
        m_error = u"no temporary program folder: %1"_s.arg(m_programDir.errorString());
        return false;
    }
    const QDir ports(QDir(m_programDir.path()).filePath(u"ports"_s));
    m_comNumber = kFirstComNumber;
    // isSymLink() also sees a link whose target is gone, so a leftover COM9 makes the search move
    // on to COM10; with no ports folder yet, COM9 is taken.
    while (m_comNumber <= kLastComNumber &&
           QFileInfo(ports.filePath(u"COM"_s + QString::number(m_comNumber))).isSymLink())
        ++m_comNumber;

    m_process.setProgram(QDir(m_binDir).filePath(u"kktsim"_s));
    m_process.setArguments(QStringList{u"--ports-dir"_s, ports.path(), u"--com"_s,
                                       QString::number(m_comNumber), u"--trace"_s} +
                           options);
    // Truncation empties the trace at each start, so frames of an earlier run are not counted
    // again.
    m_process.setStandardErrorFile(tracePath(), QIODevice::Truncate);
    m_process.start();
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = u"kktsim did not start: %1"_s.arg(m_process.errorString());
        return false;
    }

    const QString expected = u"READY "_s + linkPath();
    QByteArray output;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Output may come in pieces, so it is gathered up to the first newline; one deadline covers
    // all the waits together.
    while (!output.contains('\n')) {
        if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            m_error = u"kktsim did not get ready: %1"_s.arg(traceLines().join(u'\n'));
            m_process.kill();
            m_process.waitForFinished();
            return false;
        }
        output += m_process.readAllStandardOutput();
    }
    if (QString::fromLocal8Bit(output).trimmed() != expected) {
        m_error =
            u"kktsim said \"%1\" instead of \"%2\""_s.arg(QString::fromLocal8Bit(output), expected);
        return false;
    }
    return true;
}

bool KktSimProcess::stop()
{
    if (!isRunning()) {
        m_error = u"kktsim is not running"_s;
        return false;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(kStopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished();
        m_error = u"kktsim did not stop on SIGTERM"_s;
        return false;
    }
    // exitCode() means something only after a normal exit, hence both tests.
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        m_error = u"kktsim ended with status %1: %2"_s.arg(m_process.exitCode())
                      .arg(traceLines().join(u'\n'));
        return false;
    }
    if (QFileInfo(linkPath()).isSymLink()) {
        m_error = u"kktsim left its link %1 behind"_s.arg(linkPath());
        return false;
    }
    return true;
}

bool KktSimProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

QString KktSimProcess::comName() const
{
    return u"COM"_s + QString::number(m_comNumber);
}

QString KktSimProcess::programDir() const
{
    return m_programDir.path();
}

QString KktSimProcess::linkPath() const
{
    return QDir(programDir()).filePath(u"ports/"_s + comName());
}

QStringList KktSimProcess::traceLines() const
{
    QFile trace(tracePath());
    if (!trace.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(trace.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QList<QByteArray> KktSimProcess::rxFrames() const
{
    return framesWithPrefix(u"RX "_s);
}

QList<QByteArray> KktSimProcess::txFrames() const
{
    return framesWithPrefix(u"TX "_s);
}

// Takes the lines that begin with the prefix and decodes the rest as hex: "RX 0A1B" gives the two
// bytes 0A and 1B. Other trace lines are passed over.
QList<QByteArray> KktSimProcess::framesWithPrefix(const QString& prefix) const
{
    QList<QByteArray> frames;
    for (const QString& line : traceLines()) {
        if (line.startsWith(prefix))
            frames.append(QByteArray::fromHex(line.sliced(prefix.size()).toLatin1()));
    }
    return frames;
}

QString KktSimProcess::tracePath() const
{
    return QDir(programDir()).filePath(u"kktsim-trace.txt"_s);
}
