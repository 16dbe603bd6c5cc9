// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/XlsTool.h"

#include "common/SystemErrorText.h"
#include "exchange/sheets/SheetGoodsImport.h"
#include "exchange/sheets/XlsReaderProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace XlsTool {

namespace {

// A reader that hangs on a damaged workbook is ended after this time.
constexpr int kReaderTimeoutMs = 30000;

// Both values go into one arg call, so that a "%2" inside a file name is not taken for the place
// of the reason.
QString failureMessage(const QString& fileName, const QString& reason)
{
    return u"Не удалось загрузить книгу Excel \"%1\":\r\n%2"_s.arg(
        QDir::toNativeSeparators(fileName), reason);
}

// Why the reader ended without a reply, by the signal that ended it.
QString crashReason(int signal)
{
#ifdef Q_OS_UNIX
    // The workbook is mapped: one that is cut short while it is read faults.
    if (signal == SIGBUS)
        return u"файл книги изменился или стал короче, пока его читали"_s;
    // SIGXCPU reports used-up processor time, a limit apart from kReaderTimeoutMs, which measures
    // elapsed time.
    if (signal == SIGXCPU)
        return u"программа чтения книг не уложилась в отведённое ей время процессора"_s;
#endif
    // Other signals end up here, and so does every crash on a system that is not Unix.
    return u"программа чтения книг завершилась сбоем (сигнал %1)"_s.arg(signal);
}

// The reader's reply, or the reason why there is none.
std::optional<XlsReaderReply> runReader(const QString& program, const QString& fileName,
                                        QString& reason)
{
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({fileName});
    // The reader's error output goes to this program's own error output, so its messages cannot
    // mix with the reply bytes on standard output.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted()) {
        reason = u"не удалось запустить программу чтения книг \"%1\": %2"_s.arg(
            QDir::toNativeSeparators(program), RussianSystemReason(reader.errorString()));
        return std::nullopt;
    }
    // Blocks the calling thread. While it waits, QProcess collects the output, so a large reply
    // does not stall the reader on a full pipe.
    if (!reader.waitForFinished(kReaderTimeoutMs)) {
        reader.kill();
        // Waits for the killed process to end, because a QProcess should not be destroyed while
        // its program is still running.
        reader.waitForFinished();
        reason = u"книга не прочитана за %1 с"_s.arg(kReaderTimeoutMs / 1000);
        return std::nullopt;
    }
    if (reader.exitStatus() != QProcess::NormalExit) {
        reason = crashReason(reader.exitCode());
        return std::nullopt;
    }
    // With a non-zero exit code the output is not decoded at all, even if some bytes arrived.
    if (reader.exitCode() != 0) {
        reason = u"программа чтения книг не смогла передать прочитанное"_s;
        return std::nullopt;
    }
    std::optional<XlsReaderReply> reply = XlsReaderProtocol::Decode(reader.readAllStandardOutput());
    // Decode gives no reason of its own, so the general one is set here and the empty reply is
    // returned below.
    if (!reply)
        reason = u"программа чтения книг вернула неполный ответ"_s;
    return reply;
}

} // namespace

QString ReaderProgramIn(const QString& folder)
{
#ifdef Q_OS_WIN
    const QString name = u"kktxlsread.exe"_s;
#else
    const QString name = u"kktxlsread"_s;
#endif
    return QDir(folder).filePath(name);
}

QString ReaderProgramFor(const QString& programDir)
{
    const QString beside = ReaderProgramIn(programDir);
    if (QFileInfo::exists(beside))
        return beside;
    const QDir program(programDir);
    // The helper folder is given relative to the program's folder; cleaning the joined path
    // removes any ".." steps, so a failure message shows a plain path.
    return ReaderProgramIn(
        QDir::cleanPath(program.filePath(QStringLiteral(KKT_HELPERDIR_FROM_BINDIR))));
}

QString DefaultReaderProgram()
{
    return ReaderProgramFor(QCoreApplication::applicationDirPath());
}

// There are two ways to fail before the grid is touched: no usable reply, with the reason from
// runReader, or a complete reply in which the reader itself says why the workbook is unreadable.
// Only the last call changes goods.
ExchangeResult LoadGoodsFromXls(const QString& fileName, StringGridModel& goods,
                                const QString& readerProgram)
{
    QString reason;
    const std::optional<XlsReaderReply> reply = runReader(readerProgram, fileName, reason);
    if (!reply)
        return ExchangeResult::Failure(failureMessage(fileName, reason));
    if (!reply->readable)
        return ExchangeResult::Failure(failureMessage(fileName, reply->error));
    return SheetGoodsImport::LoadGoodsFromRows(reply->rows, goods);
}

} // namespace XlsTool
