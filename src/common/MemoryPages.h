// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace MemoryPages {

// Makes the pages of a large new buffer present in one call before it is
// filled: taken one at a time, each first touch costs a page fault, and for a
// file of a few hundred kilobytes those faults cost more than reading it. A
// small buffer, or a system without the means, is left to fault as usual.
void MakePresent(const void* begin, std::size_t bytes);

} // namespace MemoryPages
