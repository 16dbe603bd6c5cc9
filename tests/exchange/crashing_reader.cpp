// SPDX-License-Identifier: GPL-3.0-or-later
// A workbook reader program that breaks down on every workbook, as a reader
// ended by a fault or by its limits does: by the signal that the environment
// variable KKT_CRASH_SIGNAL names, else by abort().
#include <csignal>
#include <cstdlib>

int main()
{
    if (const char* signal = std::getenv("KKT_CRASH_SIGNAL")) {
        std::signal(std::atoi(signal), SIG_DFL);
        std::raise(std::atoi(signal));
    }
    std::abort();
}
