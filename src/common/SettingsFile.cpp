// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SettingsFile.h"

#include "common/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace SettingsFile {

namespace {

bool isSystemFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(folder);
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return path == u"/usr"_s || path.startsWith(u"/usr/"_s);
#elif defined(Q_OS_WIN)
    // Under Program Files only an administrator may write, whatever the
    // folder's attributes say, and a 64-bit program's writes are not redirected.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString root =
            QDir::cleanPath(QDir::fromNativeSeparators(qEnvironmentVariable(variable)));
        if (!root.isEmpty() && root != u"."_s &&
            (path.compare(root, Qt::CaseInsensitive) == 0 ||
             path.startsWith(root + u'/', Qt::CaseInsensitive)))
            return true;
    }
    return false;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

} // namespace

QString PerUserFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(u"kktprog"_s);
}

bool ProgramDirWritable(const QString& programDir)
{
    const QFileInfo folder(programDir);
    return !isSystemFolder(programDir) && (!folder.exists() || folder.isWritable());
}

QString Path(const QString& programDir, const QString& fileName)
{
    const QString inProgramDir = QDir(programDir).filePath(fileName);
    const QFileInfo file(inProgramDir);
    // An existing file that is not a plain file, or a program folder that is not
    // there, stays the program folder's: its reader reports it as it always has.
    const bool writable = file.exists() ? !isSystemFolder(programDir) && (file.isWritable() || !file.isFile())
                                        : ProgramDirWritable(programDir);
    if (writable)
        return inProgramDir;
    return QDir(PerUserFolder()).filePath(fileName);
}

bool PreparePerUser(const QString& programDir, const QString& fileName, QString& reason)
{
    const QString programFile = QDir(programDir).filePath(fileName);
    const QString path = Path(programDir, fileName);
    if (path == programFile || QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(PerUserFolder())) {
        reason = u"не удалось создать папку \"%1\""_s.arg(QDir::toNativeSeparators(PerUserFolder()));
        return false;
    }
    if (QFileInfo::exists(programFile)) {
        QFile source(programFile);
        if (!source.copy(path)) {
            reason = RussianSystemReason(source.errorString());
            return false;
        }
        // A copy keeps the read-only mode of its source.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    QFile made(path);
    if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        reason = RussianSystemReason(made.errorString());
        return false;
    }
    return true;
}

} // namespace SettingsFile
