// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsReplyFormat.h"

#include "exchange/xls/XlsLittleEndian.h"

#include <algorithm>
#include <array>

namespace XlsReplyFormat {

namespace {

// Writes the reply as one fixed sequence: magic number, version, readable flag, error text, row
// count, then kRowTexts texts for each row. All values pass through PieceWriter's one buffer,
// which is handed on when the next value does not fit and at the end. A text with all characters
// below 0x100 takes one byte for each, any other two; an empty text counts as narrow.
bool isNarrow(std::u16string_view text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char16_t c) { return c < 0x100; });
}

// Gathers the reply's bytes into pieces and hands each full piece on.
class PieceWriter final
{
public:
    explicit PieceWriter(const std::function<bool(std::string_view)>& write) : m_write(write) {}

    void U8(std::uint8_t value) { room(1)[0] = char(value); }
    void U32(std::uint32_t value) { XlsLittleEndian::PutU32(value, room(4)); }
    void Text(std::u16string_view text)
    {
        const bool narrow = isNarrow(text);
        U32(std::uint32_t(text.size()) | (narrow ? 0 : kWideText));
        // A text longer than a piece goes out in parts.
        const std::size_t width = narrow ? 1 : 2;
        while (!text.empty()) {
            // With 7 bytes left, 3 wide characters go in. With 1 left, max still gives one
            // character, for which room starts a new piece.
            const std::size_t count =
                std::min(text.size(), std::max(m_piece.size() - m_used, width) / width);
            char* out = room(count * width);
            for (std::size_t i = 0; i < count; ++i) {
                if (narrow)
                    out[i] = char(text[i]);
                else
                    XlsLittleEndian::PutU16(text[i], out + 2 * i);
            }
            text.remove_prefix(count);
        }
    }
    bool Finish() { return flush() && m_ok; }

private:
    // size must not exceed a whole piece, and the bytes must be filled in before the next call.
    char* room(std::size_t size)
    {
        if (m_used + size > m_piece.size())
            flush();
        char* out = m_piece.data() + m_used;
        m_used += size;
        return out;
    }
    bool flush()
    {
        // After a failed write nothing more is handed on, but m_used still returns to 0, so later
        // values stay within the buffer and checking Finish is enough.
        if (m_used > 0 && m_ok)
            m_ok = m_write(std::string_view(m_piece.data(), m_used));
        m_used = 0;
        return m_ok;
    }

    const std::function<bool(std::string_view)>& m_write;
    std::array<char, kWritePiece> m_piece;
    std::size_t m_used = 0;
    bool m_ok = true;
};

} // namespace

bool Write(bool readable, std::u16string_view error, std::ptrdiff_t rowCount,
           const std::function<std::u16string(std::ptrdiff_t, int)>& text,
           const std::function<bool(std::string_view)>& write)
{
    PieceWriter out(write);
    out.U32(kMagic);
    out.U8(kVersion);
    out.U8(readable ? 1 : 0);
    out.Text(error);
    out.U32(std::uint32_t(rowCount));
    for (std::ptrdiff_t row = 0; row < rowCount; ++row) {
        for (int cell = 0; cell < kRowTexts; ++cell)
            out.Text(text(row, cell));
    }
    return out.Finish();
}

} // namespace XlsReplyFormat
