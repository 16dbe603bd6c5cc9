// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler can reach nothing but a plain variable: the write end of the pipe.
volatile std::sig_atomic_t g_writeEnd = -1;

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    // A byte dropped by a full pipe loses nothing: those already waiting wake the notifier.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // Non-blocking at both ends: a full pipe cannot stall the handler, and drain() stops at an
    // empty one.
    if (::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        qFatal("kktsim: cannot create the signal pipe");
    // Set before the handlers are installed, so they never see -1 here.
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    g_writeEnd = -1;
    // Deleted while the descriptor it watches is still open.
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationSignals::drain()
{
    char bytes[16];
    // Three signals before the event loop gets here leave three bytes: one read takes them, the
    // next fails, and received() goes out once.
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT received();
}
