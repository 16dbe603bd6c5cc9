// SPDX-License-Identifier: GPL-3.0-or-later
#include "PseudoTerminal.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads errno, so it has to run before another library call can overwrite the failed call's code.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

PseudoTerminal::~PseudoTerminal()
{
    // The link goes while the slave is still open: its name cannot yet belong to a new terminal,
    // so the comparison in removeLink still holds.
    removeLink();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PseudoTerminal::open(QString& error)
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    // Raw on the slave side: the line discipline passes every byte unchanged.
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        error = u"cannot make a pseudo-terminal: %1"_s.arg(systemError());
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // The current flags are kept and O_NONBLOCK is added. Without it readAvailable would block on
    // its last read, once the client's bytes are used up.
    const int flags = ::fcntl(m_master, F_GETFL);
    // Close-on-exec keeps both descriptors out of programs this process may start, which could
    // otherwise hold the terminal open.
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0 ||
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(m_slave, F_SETFD, FD_CLOEXEC) != 0) {
        error = u"cannot set up the pseudo-terminal: %1"_s.arg(systemError());
        return false;
    }
    return true;
}

bool PseudoTerminal::createLink(const QString& linkPath, QString& error)
{
    // symlink does not replace an existing name, so a link already there makes it fail. m_linkPath
    // is set only after success, so removeLink leaves a link alone that this object did not make.
    if (::symlink(QFile::encodeName(m_slavePath).constData(),
                  QFile::encodeName(linkPath).constData()) != 0) {
        error = errno == EEXIST ? u"%1 already exists"_s.arg(linkPath)
                                : u"cannot make the link %1: %2"_s.arg(linkPath, systemError());
        return false;
    }
    m_linkPath = linkPath;
    return true;
}

void PseudoTerminal::removeLink()
{
    if (m_linkPath.isEmpty())
        return;
    // Another program may have put its own link there meanwhile: leave that one.
    if (QFile::symLinkTarget(m_linkPath) == m_slavePath)
        QFile::remove(m_linkPath);
    m_linkPath.clear();
}

int PseudoTerminal::lineSpeed() const
{
    termios settings{};
    if (::tcgetattr(m_slave, &settings) != 0)
        return 0;
    // The B constants are codes, not baud numbers, on Linux, hence the mapping.
    switch (::cfgetospeed(&settings)) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

QByteArray PseudoTerminal::readAvailable()
{
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        // Reads until nothing is left. An empty non-blocking master gives -1 with EAGAIN, which
        // ends the loop just as end of file or another error does; the bytes gathered so far are
        // returned in each case.
        const ssize_t count = ::read(m_master, chunk, sizeof chunk);
        if (count > 0) {
            bytes.append(chunk, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    return bytes;
}

bool PseudoTerminal::write(QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(m_master, bytes.data() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        // A full terminal buffer (EAGAIN) counts as failure too. Part of the bytes may already
        // have gone out by then.
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}
