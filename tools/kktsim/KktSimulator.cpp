// SPDX-License-Identifier: GPL-3.0-or-later
#include "KktSimulator.h"

#include "link/KktFrame.h"
#include "PreciseTimer.h"
#include "PseudoTerminal.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cstdio>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono;

namespace {

// Turns bytes from the pseudo-terminal into requests, and requests into timed writes. readRequests
// queues the intact frames; answerNext takes one, has answerFor build the answer and planAnswer
// split it into steps with waits, and sendDueSteps writes them. While a step waits, m_answering
// stays true and new requests only queue up. The timer then calls continueAnswer, which writes
// what is due and goes on to the next request once the steps are done.
constexpr int kBitsPerByte = 10; // start bit, 8 data bits, stop bit

// A frame is 11 to 255 bytes long here, as FrameReader takes the length from one byte; the copy
// itself checks no bounds.
bool checksumIntact(const QByteArray& bytes)
{
    TKktFrame frame;
    frame.Count = static_cast<qint32>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), frame.Data.begin());
    return FrameChecksumDiff(frame) == 0;
}

} // namespace

// Members are initialised in the order of their declaration: m_commands reads options before
// m_options moves it away, and m_busyLeft reads the finished m_options. An absent item or row is
// passed on as 0.
KktSimulator::KktSimulator(PseudoTerminal& terminal, RegisterState& state, SimOptions options,
                           QObject* parent)
    : QObject(parent), m_terminal(terminal),
      m_commands(state, {options.wrongPriceItem.value_or(0), options.wrongTextRow.value_or(0)}),
      m_options(std::move(options)), m_busyLeft(m_options.busyCount)
{
    m_notifier = new QSocketNotifier(m_terminal.masterDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KktSimulator::readRequests);
    m_timer = new PreciseTimer(this);
    connect(m_timer, &PreciseTimer::timeout, this, &KktSimulator::continueAnswer);
}

void KktSimulator::readRequests()
{
    // Read even if the speed turns out wrong: bytes left unread would make the notifier fire again
    // at once.
    const QByteArray bytes = m_terminal.readAvailable();
    // At another speed a register sees only noise.
    if (m_options.lineSpeed) {
        if (const int speed = m_terminal.lineSpeed(); speed != *m_options.lineSpeed) {
            note(u"%1 bytes at %2 baud, not %3: noise, no answer"_s.arg(bytes.size())
                     .arg(speed)
                     .arg(*m_options.lineSpeed));
            return;
        }
    }
    const QList<FrameReader::Frame> frames = m_reader.append(bytes, FrameReader::Clock::now());
    if (const QByteArray skipped = m_reader.takeSkipped(); !skipped.isEmpty())
        note(u"skipped %1"_s.arg(QString::fromLatin1(skipped.toHex(' ').toUpper())));

    for (const FrameReader::Frame& frame : frames) {
        trace("RX", frame.bytes);
        if (!checksumIntact(frame.bytes)) {
            note(u"wrong checksum, no answer"_s);
            continue;
        }
        // Only intact requests count, silent mode included, so with errorFrom 3 the error status
        // starts at the third intact one.
        ++m_requestCount;
        if (!m_options.silent)
            m_requests.enqueue({frame, m_requestCount});
    }
    answerNext();
}

void KktSimulator::answerNext()
{
    // One answer at a time, as on a half-duplex line.
    while (!m_answering && !m_requests.isEmpty()) {
        const Request request = m_requests.dequeue();
        planAnswer(request, answerFor(request));
        // True from sendDueSteps means the answer went out without a wait, so the loop takes the
        // next request itself; otherwise the timer does.
        m_answering = !sendDueSteps();
    }
}

QByteArray KktSimulator::answerFor(const Request& request)
{
    QByteArray answer;
    // The error status wins over busy and leaves m_busyLeft as it is. With busyCount 2 and no
    // error, requests 1 and 2 get the busy status, 3 is executed and refills the count, and 4 and
    // 5 are busy again.
    if (m_options.errorStatus && request.number >= m_options.errorFrom) {
        answer = RegisterCommands::statusAnswer(request.frame.bytes, *m_options.errorStatus);
    } else if (m_busyLeft > 0) {
        --m_busyLeft;
        answer = RegisterCommands::statusAnswer(request.frame.bytes, m_options.busyStatus);
    } else {
        m_busyLeft = m_options.busyCount;
        answer = m_commands.execute(request.frame.bytes);
    }
    if (m_options.shortAnswer)
        answer = RegisterCommands::shortened(answer);
    // Done after the shortening, so the flipped bit sits in the answer that is really sent.
    if (m_options.badChecksum)
        answer[answer.size() - 2] = static_cast<char>(answer[answer.size() - 2] ^ 0x01);
    return answer;
}

void KktSimulator::planAnswer(const Request& request, const QByteArray& answer)
{
    trace("TX", answer);
    // The request is on the line until its last bit has arrived.
    const nanoseconds stillArriving =
        std::max(nanoseconds::zero(), lineTime(request.frame.bytes.size()) -
                                          (FrameReader::Clock::now() - request.frame.firstByteAt));
    const nanoseconds before = stillArriving + milliseconds(m_options.delayMs);
    if (m_options.splitPauseMs) {
        // An odd size puts the extra byte in the second part: 15 bytes go as 7 and 8. Each wait
        // includes the part's own line time, as a part is written in one go when its last bit
        // would have arrived.
        const QByteArray first = answer.first(answer.size() / 2);
        const QByteArray second = answer.sliced(first.size());
        m_steps.enqueue({before + lineTime(first.size()), first});
        m_steps.enqueue({milliseconds(*m_options.splitPauseMs) + lineTime(second.size()), second});
    } else {
        m_steps.enqueue({before + lineTime(answer.size()), answer});
    }
}

bool KktSimulator::sendDueSteps()
{
    while (!m_steps.isEmpty()) {
        Step& step = m_steps.head();
        if (step.wait > nanoseconds::zero()) {
            // The wait is zeroed as the timer starts, so the same step counts as due when
            // sendDueSteps is called again; otherwise it would wait forever.
            m_timer->start(std::exchange(step.wait, nanoseconds::zero()));
            return false;
        }
        if (!m_terminal.write(step.bytes))
            note(u"the answer could not be written: nobody reads the port"_s);
        // Removed even after a failed write, so an unread port does not block later answers.
        m_steps.dequeue();
    }
    return true;
}

void KktSimulator::continueAnswer()
{
    if (!sendDueSteps())
        return;
    m_answering = false;
    answerNext();
}

nanoseconds KktSimulator::lineTime(qsizetype bytes) const
{
    // A baud of zero or less switches line time off and keeps the division below from dividing by
    // zero.
    if (m_options.baud <= 0)
        return nanoseconds::zero();
    return nanoseconds(duration_cast<nanoseconds>(seconds{1}).count() * bytes * kBitsPerByte /
                       m_options.baud);
}

void KktSimulator::trace(const char* prefix, QByteArrayView bytes) const
{
    if (!m_options.trace)
        return;
    std::fprintf(stderr, "%s %s\n", prefix, bytes.toByteArray().toHex(' ').toUpper().constData());
    std::fflush(stderr);
}

void KktSimulator::note(const QString& text) const
{
    if (!m_options.trace)
        return;
    std::fprintf(stderr, "-- %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
