// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/UnixSerialTransport.h"

#include "common/SerialPortName.h"
#include "link/AnswerDeadline.h"
#include "link/ComPortList.h"
#include "link/PortLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// The thread's timer slack (50 us by default on Linux) would add itself to the
// wait of every command; it is taken away while one lives.
class NoTimerSlack final
{
public:
#ifdef Q_OS_LINUX
    NoTimerSlack() : m_slack(::prctl(PR_GET_TIMERSLACK)) { ::prctl(PR_SET_TIMERSLACK, 1UL); }
    ~NoTimerSlack()
    {
        if (m_slack > 0)
            ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(m_slack));
    }
    NoTimerSlack(const NoTimerSlack&) = delete;
    NoTimerSlack& operator=(const NoTimerSlack&) = delete;

private:
    int m_slack;
#endif
};

// A sleep ends some 40-100 us late once the processor has gone idle, more on a
// virtual machine: over the 6000 commands of a goods base that is a good part
// of what a transfer spends beyond the line's own time. So the sleep stops this
// much short and the rest of the wait is spun.
constexpr std::chrono::microseconds kSpunTail{100};

void waitForLineToSettle()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point settled = Clock::now() + KktTransport::kSettleTime;
    {
        [[maybe_unused]] const NoTimerSlack precise;
        std::this_thread::sleep_until(settled - kSpunTail);
    }
    while (Clock::now() < settled)
        std::this_thread::yield();
}

struct LineSpeed
{
    qint32 baud;
    speed_t code;
};

constexpr LineSpeed kLineSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400},
#ifdef B460800
    {460800, B460800}, {921600, B921600},
#endif
};

std::optional<speed_t> speedCode(qint32 baud)
{
    const auto found = std::find_if(std::begin(kLineSpeeds), std::end(kLineSpeeds),
                                    [baud](const LineSpeed& speed) { return speed.baud == baud; });
    if (found == std::end(kLineSpeeds))
        return std::nullopt;
    return found->code;
}

// The register's line: raw bytes, the given speed, 8 data bits, no parity, one
// stop bit, no flow control. Unix terminals start in text mode with XON/XOFF,
// which would swallow or rewrite bytes of binary frames.
void setRegisterLine(termios& line, speed_t speed)
{
    ::cfmakeraw(&line);
    line.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    line.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    ::cfsetispeed(&line, speed);
    ::cfsetospeed(&line, speed);
}

} // namespace

UnixSerialTransport::UnixSerialTransport(QString programDir) : m_programDir(std::move(programDir))
{
}

UnixSerialTransport::~UnixSerialTransport()
{
    close();
}

bool UnixSerialTransport::open(const QString& portName, qint32 speed, qint32 readTimeoutMs)
{
    close();
    m_errorString.clear();
    m_accessProblem.clear();
    if (portName.isEmpty()) {
        m_errorString = u"порт не задан"_s;
        return false;
    }
    const QString devicePath = SerialPortName::DevicePath(portName, m_programDir);
    const std::optional<speed_t> code = speedCode(speed);
    if (!code)
        return openFailed(portName, devicePath,
                          u"скорость %1 бод не поддерживается системой"_s.arg(speed));
    // A port held by its lock file keeps others off it; without one, a lock
    // file of anyone (a serial port this process opened too) refuses it.
    const auto hold = m_holds.constFind(portName);
    const bool heldByFile = hold != m_holds.cend() && hold->lock->holdsFile();
    if (!heldByFile && !PortLock::lockOwners(devicePath).isEmpty())
        return openFailed(portName, devicePath, qt_error_string(EBUSY));

    m_descriptor = ::open(QFile::encodeName(devicePath).constData(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_descriptor < 0)
        return openFailed(portName, devicePath);
    // The device lock first: TIOCEXCL belongs to whoever holds it.
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_descriptor);
        m_descriptor = -1;
        return openFailed(portName, devicePath,
                          qt_error_string(error == EWOULDBLOCK ? EBUSY : error));
    }
    termios line{};
    if (::ioctl(m_descriptor, TIOCEXCL) != 0 || ::tcgetattr(m_descriptor, &line) != 0)
        return openFailed(portName, devicePath);
    setRegisterLine(line, *code);
    if (::tcsetattr(m_descriptor, TCSANOW, &line) != 0)
        return openFailed(portName, devicePath);
    m_readTimeoutMs = readTimeoutMs;
    return true;
}

bool UnixSerialTransport::openFailed(const QString& portName, const QString& devicePath,
                                     const QString& reason)
{
    m_errorString = u"%1: %2"_s.arg(devicePath, reason.isEmpty() ? qt_error_string(errno) : reason);
    close();
    m_accessProblem = PortAccessProblem(portName, m_programDir);
    return false;
}

QString UnixSerialTransport::errorString() const
{
    return m_errorString;
}

void UnixSerialTransport::close()
{
    if (m_descriptor < 0)
        return;
    ::ioctl(m_descriptor, TIOCNXCL);
    ::close(m_descriptor); // releases the flock too
    m_descriptor = -1;
}

bool UnixSerialTransport::holdPort(const QString& portName, qint64& ownerPid)
{
    Hold& hold = m_holds[portName];
    if (hold.depth == 0) {
        auto lock = std::make_shared<PortLock>(SerialPortName::DevicePath(portName, m_programDir));
        if (lock->refused()) {
            ownerPid = lock->ownerPid();
            m_holds.remove(portName);
            return false;
        }
        hold.lock = std::move(lock);
    }
    ++hold.depth;
    return true;
}

void UnixSerialTransport::releasePort(const QString& portName)
{
    const auto hold = m_holds.find(portName);
    if (hold != m_holds.end() && --hold->depth == 0)
        m_holds.erase(hold);
}

void UnixSerialTransport::purge()
{
    ::tcflush(m_descriptor, TCIOFLUSH);
    waitForLineToSettle();
}

void UnixSerialTransport::write(QByteArrayView bytes)
{
    // One write takes a frame whole; the loop is for a driver whose buffer is
    // full (flow control held by the other side), and gives up after the read
    // time-out. Whether the write succeeded shows in the answer that follows.
    QElapsedTimer timer;
    timer.start();
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(left));
        if (written > 0) {
            data += written;
            left -= written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        const qint64 waitMs = m_readTimeoutMs - timer.elapsed();
        if ((written < 0 && errno != EAGAIN) || waitMs <= 0)
            return;
        pollfd ready{m_descriptor, POLLOUT, 0};
        if (::poll(&ready, 1, int(waitMs)) < 0 && errno != EINTR)
            return;
    }
}

QByteArray UnixSerialTransport::read(qsizetype maxBytes)
{
    QByteArray answer(maxBytes, Qt::Uninitialized);
    qsizetype received = 0;
    AnswerDeadline deadline(m_readTimeoutMs);
    while (received < maxBytes) {
        const qint64 waitMs = deadline.waitMs();
        if (waitMs <= 0)
            break;
        pollfd ready{m_descriptor, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(waitMs));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0 || (polled > 0 && !(ready.revents & POLLIN)))
            break; // the device is gone (an adapter pulled out)
        if (polled == 0)
            continue;
        const ssize_t count = ::read(m_descriptor, answer.data() + received, size_t(maxBytes - received));
        if (count > 0) {
            received += count;
            deadline.bytesArrived();
        } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    answer.truncate(received);
    return answer;
}
