// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <array>
#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {

// The folders Qt looks in, in its order: the first this process may write in
// takes a new lock file, so a Qt program and this one meet at the same file.
constexpr std::array<const char*, 8> kLockFolders{
    "/var/lock",        "/etc/locks", "/var/spool/locks", "/var/spool/uucp",
    "/tmp",             "/var/tmp",   "/var/lock/lockdev", "/run/lock",
};

QString realDevice(const QString& devicePath)
{
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    return canonical.isEmpty() ? devicePath : canonical;
}

// /dev/ttyUSB0 -> LCK..ttyUSB0, /dev/pts/2 -> LCK..pts_2, as Qt names it.
QString lockFileName(const QString& devicePath)
{
    QString name = devicePath.startsWith(u"/dev/"_s) ? devicePath.mid(5) : devicePath;
    name.replace(u'/', u'_');
    return u"LCK.."_s + name;
}

bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The process a lock file names in its first line (Qt's and the UUCP text
// form alike); 0 when the file is missing or names none.
qint64 namedOwner(const QString& lockFile)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool isNumber = false;
    const qint64 owner = file.readLine(32).trimmed().toLongLong(&isNumber);
    return isNumber && owner > 0 ? owner : 0;
}

} // namespace

QList<qint64> PortLock::lockOwners(const QString& devicePath)
{
    const QString device = realDevice(devicePath);
    QStringList names{lockFileName(device)};
    if (device != devicePath)
        names.append(lockFileName(devicePath));
    QList<qint64> owners;
    for (const char* folder : kLockFolders) {
        for (const QString& name : std::as_const(names)) {
            const qint64 owner = namedOwner(QLatin1StringView(folder) + u'/' + name);
            if (owner != 0 && processRuns(owner))
                owners.append(owner);
        }
    }
    return owners;
}

PortLock::PortLock(const QString& devicePath)
{
    const qint64 self = QCoreApplication::applicationPid();
    const QList<qint64> owners = lockOwners(devicePath);
    for (const qint64 owner : owners) {
        if (owner != self) {
            m_refused = true;
            m_ownerPid = owner;
            return;
        }
    }
    if (!owners.isEmpty())
        return;
    for (const char* folder : kLockFolders) {
        const QFileInfo info(QLatin1StringView{folder});
        if (!info.isDir() || !info.isReadable() || !info.isWritable())
            continue;
        const QString path = QLatin1StringView(folder) + u'/' + lockFileName(realDevice(devicePath));
        auto file = std::make_unique<QLockFile>(path);
        // A transfer's lock is never stale by age, only when its process is gone.
        file->setStaleLockTime(0);
        const qint64 owner = namedOwner(path);
        // The file of a process that has ended is taken over, whatever its form.
        if (file->tryLock(0) ||
            (owner != 0 && !processRuns(owner) && file->removeStaleLockFile() && file->tryLock(0))) {
            m_file = std::move(file);
        } else if (file->error() == QLockFile::LockFailedError) {
            m_refused = owner != self;
            m_ownerPid = m_refused && owner != 0 && processRuns(owner) ? owner : 0;
        }
        return;
    }
}

PortLock::~PortLock() = default;
