// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A stream of a compound file, the container of Excel 97-2003 workbooks, as
// the pieces of the file's bytes it lies in: nothing is copied. Every sector
// chain is followed at most as far as the file has sectors and every offset is
// checked against the file, so a damaged file gives no stream, never a read
// outside the bytes or a chain that goes round for ever.
class XlsCompoundStream final
{
public:
    // The stream named `name` in the root storage of the compound file `file`;
    // nothing when the bytes are no compound file, are damaged or hold no such
    // stream. The bytes must outlive the stream.
    static std::optional<XlsCompoundStream> Open(std::string_view file, std::u16string_view name);

    std::int64_t Size() const { return m_size; }
    // The stream's bytes from offset on, as far as they lie together in the
    // file; empty at and after the end.
    std::string_view PieceAt(std::int64_t offset) const;

private:
    struct Run
    {
        std::int64_t streamOffset;
        std::ptrdiff_t fileOffset;
        std::ptrdiff_t length;
    };
    std::string_view m_file;
    std::vector<Run> m_runs;
    std::int64_t m_size = 0;
};
