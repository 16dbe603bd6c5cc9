// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzEntries.h"

#include <cstddef>
#include <cstdint>

// Hands each input to XmlParts, which aborts on a broken property; returning means that all held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEntries::XmlParts(QByteArrayView(data, qsizetype(size)));
    return 0;
}
