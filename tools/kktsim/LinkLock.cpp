// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkLock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// What an emulator writes into its lock, before its process number.
constexpr char kOwnerMark[] = "kktsim ";

// Empty for a new file and also for a failed read; claim then takes the lock as not left by an
// emulator.
QByteArray contentOf(int descriptor)
{
    QByteArray content(64, '\0');
    const ssize_t count = ::pread(descriptor, content.data(), size_t(content.size()), 0);
    return count > 0 ? content.first(count) : QByteArray();
}

} // namespace

LinkLock::~LinkLock()
{
    release();
}

QString LinkLock::lockPathFor(const QString& linkPath)
{
    return linkPath + u".lock"_s;
}

LinkLock::Claim LinkLock::claim(const QString& linkPath, QString& error)
{
    // One object holds one lock at most, so an earlier claim is given up even if this one fails.
    release();
    const QString lockPath = lockPathFor(linkPath);
    const QByteArray lockName = QFile::encodeName(lockPath);
    const int descriptor = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = u"cannot make the lock %1: %2"_s.arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::Failed;
    }
    // Does not wait: a lock held elsewhere is reported at once. The checks and changes below
    // happen under this lock.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        error = u"%1 already exists and a running kktsim owns it"_s.arg(linkPath);
        return Claim::Live;
    }
    // Must be read before the owner is written below. A lock file just created is empty, so a link
    // already there counts as foreign.
    const bool leftByEmulator = contentOf(descriptor).startsWith(kOwnerMark);
    const QByteArray linkName = QFile::encodeName(linkPath);
    struct stat link{};
    // lstat looks at the link itself, so one whose target is gone is still found.
    if (::lstat(linkName.constData(), &link) == 0) {
        if (!leftByEmulator) {
            // Not ours to replace; the lock file was made just now for nothing.
            ::unlink(lockName.constData());
            ::close(descriptor);
            error = u"%1 already exists"_s.arg(linkPath);
            return Claim::Foreign;
        }
        ::unlink(linkName.constData());
    }
    const QByteArray owner = kOwnerMark + QByteArray::number(qint64(::getpid())) + '\n';
    // Emptied first, so a shorter number leaves no old digits: 98765 overwritten by 432 would
    // otherwise keep a tail.
    if (::ftruncate(descriptor, 0) != 0 ||
        ::pwrite(descriptor, owner.constData(), size_t(owner.size()), 0) != owner.size()) {
        ::close(descriptor);
        error = u"cannot write the lock %1: %2"_s.arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::Failed;
    }
    // Set only on success, so after a failed claim release has nothing to undo.
    m_descriptor = descriptor;
    m_lockPath = lockPath;
    return Claim::Taken;
}

void LinkLock::release()
{
    // Makes a second call harmless, such as the destructor's after an explicit release.
    if (m_descriptor < 0)
        return;
    // Removed while still held, so no other emulator takes a file on its way out.
    ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_descriptor);
    m_descriptor = -1;
    m_lockPath.clear();
}
