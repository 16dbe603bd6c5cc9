#include "FuzzEntries.h"

#include <cstddef>
#include <cstdint>
#include <glib.h>

namespace {

// libgsf logs every damage it meets in a compound file; the reader's answer
// already says so, and the log would slow the fuzzer down.
void dropLibraryMessages(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_log_set_default_handler(dropLibraryMessages, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEntries::XlsWorkbook(QByteArrayView(data, qsizetype(size)));
    return 0;
}
