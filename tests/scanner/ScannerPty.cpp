// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScannerPty.h"

#include "common/SerialPortName.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <cerrno>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

ScannerPty::ScannerPty(const QString& programDir)
{
    int slave = -1;
    char slaveName[256] = {};
    if (::openpty(&m_master, &slave, slaveName, nullptr, nullptr) != 0) {
        m_master = -1;
        return;
    }
    // Raw: every byte, the carriage return too, passes as it is.
    termios settings{};
    ::tcgetattr(slave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave, TCSANOW, &settings);
    ::close(slave);

    const QString slavePath = QString::fromLocal8Bit(slaveName);
    const int ptyNumber = slavePath.section(u'/', -1).toInt();
    if (!LinkFreeName(programDir, slavePath, ptyNumber))
        CloseMaster();
}

// Starting from the pseudo-terminal's own number, which no other pseudo-terminal
// has, links the first COM name that opens, that is, whose lock nobody holds.
bool ScannerPty::LinkFreeName(const QString& programDir, const QString& slavePath, int ptyNumber)
{
    const QDir ports(SerialPortName::PortsFolder(programDir));
    if (!ports.mkpath(u"."_s))
        return false;
    // Far from the numbers the register emulator's tests take from COM9 upwards.
    constexpr int kFirst = 50;
    constexpr int kCount = 50;
    for (int step = 0; step < kCount; ++step) {
        const QString name = u"COM"_s + QString::number(kFirst + (ptyNumber + step) % kCount);
        const QString link = ports.filePath(name);
        if (!QFile::link(slavePath, link))
            continue;
        QSerialPort probe(link);
        if (probe.open(QIODevice::ReadOnly)) {
            m_portName = name;
            m_linkPath = link;
            return true;
        }
        QFile::remove(link);
    }
    return false;
}

ScannerPty::~ScannerPty()
{
    CloseMaster();
    if (!m_linkPath.isEmpty())
        QFile::remove(m_linkPath);
}

bool ScannerPty::Write(QByteArrayView bytes)
{
    qsizetype written = 0;
    while (m_master >= 0 && written < bytes.size()) {
        const ssize_t count =
            ::write(m_master, bytes.data() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return m_master >= 0;
}

void ScannerPty::Unplug()
{
    if (m_master < 0)
        return;
    CloseMaster();
    // The link is left pointing nowhere, as the technician's link to a pulled
    // adapter is; the pseudo-terminal's number may soon be another process's.
    if (!m_linkPath.isEmpty() && QFile::remove(m_linkPath))
        QFile::link(m_linkPath + u".unplugged"_s, m_linkPath);
}

void ScannerPty::CloseMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}
