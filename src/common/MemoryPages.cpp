// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/MemoryPages.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace MemoryPages {

void MakePresent(const void* begin, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    constexpr std::size_t kWorthIt = 64 * 1024;
    if (bytes < kWorthIt)
        return;
    static const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(begin) + page - 1) & ~(page - 1);
    const quintptr last = (quintptr(begin) + bytes) & ~(page - 1);
    // A kernel without this advice refuses it; the pages then come one by one.
    if (last > first)
        madvise(reinterpret_cast<void*>(first), std::size_t(last - first), MADV_POPULATE_WRITE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(bytes);
#endif
}

} // namespace MemoryPages
