// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What the workbook reader program kktxlsread writes to its standard output:
// the goods rows of the workbook, or why it could not be read. Little-endian
// throughout: the magic "KXLS", the version, whether the book was readable,
// the error text, the row count and four texts a row. A text is its length in
// characters, with the top bit set when UTF-16 code units follow; without it
// one byte a character follows, as most cells hold digits and Latin letters only.
namespace XlsReplyFormat {

inline constexpr std::uint32_t kMagic = 0x4B584C53;
inline constexpr std::uint8_t kVersion = 3;
inline constexpr std::uint32_t kWideText = 0x80000000;
inline constexpr int kRowTexts = 4;

// The reply handed to write a piece at a time, each piece at most kWritePiece
// bytes, so that no buffer the size of the reply is needed; false when write
// fails. text(row, n) is the row's barcode, name, department and price for
// n = 0 to 3, asked for in that order.
inline constexpr std::size_t kWritePiece = 64 * 1024;
bool Write(bool readable, std::u16string_view error, std::ptrdiff_t rowCount,
           const std::function<std::u16string(std::ptrdiff_t, int)>& text,
           const std::function<bool(std::string_view)>& write);

} // namespace XlsReplyFormat
