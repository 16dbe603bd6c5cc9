// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterruptFlag.h"

#include <csignal>

namespace {

// Turns SIGINT and SIGTERM into a flag to be polled; volatile std::sig_atomic_t is a type a
// handler may portably write.
volatile std::sig_atomic_t g_raised = 0;

void NoteInterrupt(int signal)
{
    g_raised = 1;
    std::signal(signal, SIG_DFL);
}

} // namespace

namespace InterruptFlag {

void Install()
{
    std::signal(SIGINT, NoteInterrupt);
    std::signal(SIGTERM, NoteInterrupt);
}

bool Raised()
{
    return g_raised != 0;
}

} // namespace InterruptFlag
