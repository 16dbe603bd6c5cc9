// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// A goods cell's text is cut at a length that no field of the register can
// use, so that a file whose few bytes stand for gigabytes of text (entities,
// repeats, one long string in many cells) costs the import little memory.
namespace CellTextLimit {

inline constexpr std::size_t kKeptCharacters = 1024;
// The readers keep one character more, by which the import sees, cuts and
// reports a longer text.
inline constexpr std::size_t kReadCharacters = kKeptCharacters + 1;

} // namespace CellTextLimit
