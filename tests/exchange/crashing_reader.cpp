// SPDX-License-Identifier: GPL-3.0-or-later
// A workbook reader program that breaks down on every workbook, as a reader
// ended by a fault or by its limits does.
#include <cstdlib>

int main()
{
    std::abort();
}
