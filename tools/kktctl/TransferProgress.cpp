// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransferProgress.h"

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Often enough to look alive, seldom enough to cost nothing at 115200 baud.
constexpr qint64 kRedrawMs = 200;

// Seconds are padded to two digits and minutes do not roll over into hours: 75 gives 1:15, 3605
// gives 60:05.
QString minutesAndSeconds(qint64 seconds)
{
    return u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace

TransferProgress::TransferProgress(std::FILE* stream)
    : m_stream(stream), m_shown(::isatty(::fileno(stream)) != 0)
{
}

void TransferProgress::start(const QString& what, int total)
{
    // m_width is kept, so the first draw still blanks a longer line left on screen.
    m_what = what;
    m_total = total;
    m_done = 0;
    m_clock.start();
    m_drawnAtMs = -1;
    draw();
}

void TransferProgress::step()
{
    ++m_done;
    // The last step is drawn even inside the 200 ms, so the line ends on the full count.
    if (m_clock.elapsed() - m_drawnAtMs >= kRedrawMs || m_done == m_total)
        draw();
}

void TransferProgress::finish()
{
    // m_width is 0 until something is drawn and after clearing, so a repeated call prints nothing.
    if (!m_shown || m_width == 0)
        return;
    std::fprintf(m_stream, "\r%*s\r", m_width, "");
    std::fflush(m_stream);
    m_width = 0;
}

void TransferProgress::draw()
{
    if (!m_shown)
        return;
    m_drawnAtMs = m_clock.elapsed();
    QString line = u"%1: %2 of %3"_s.arg(m_what).arg(m_done).arg(m_total);
    const double seconds = double(m_drawnAtMs) / 1000.0;
    if (m_done > 0 && seconds > 0) {
        const double rate = m_done / seconds;
        // Adding 0.5 rounds to the nearest second: 30 of 100 done in 4 s is 7.5/s, and 70 / 7.5 =
        // 9.33 gives 0:09.
        const qint64 left = qint64((m_total - m_done) / rate + 0.5);
        line += u", %1/s, %2 left"_s.arg(rate, 0, 'f', 1).arg(minutesAndSeconds(left));
    }
    const QByteArray bytes = line.toLocal8Bit();
    // Blanks over what a longer line before left behind.
    const int width = int(bytes.size());
    std::fprintf(m_stream, "\r%s%*s", bytes.constData(), std::max(0, m_width - width), "");
    std::fflush(m_stream);
    m_width = std::max(m_width, width);
}
