// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzEntries.h"

#include <cstddef>
#include <cstdint>

// KKT_XLS_READER: the instrumented reader program of this build.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEntries::XlsImport(QByteArrayView(data, qsizetype(size)), QStringLiteral(KKT_XLS_READER));
    return 0;
}
