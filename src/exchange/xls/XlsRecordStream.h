// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/xls/XlsCompoundStream.h"
#include "exchange/xls/XlsRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Reads the records of a BIFF8 workbook stream one after the other, where
// they lie in the workbook file: a record within one piece of the stream is
// not copied, only one that spans pieces or has CONTINUE records.
class XlsRecordStream final
{
public:
    explicit XlsRecordStream(const XlsCompoundStream& stream);

    // The next record, or nothing at the end of the stream or when the stream
    // ends inside a record (then Damaged() is true).
    std::optional<XlsRecord> Next();
    // Where the record that Next gave last starts in the stream.
    std::uint32_t Offset() const { return m_offset; }
    // Goes on reading at the record that starts at offset.
    bool Seek(std::uint32_t offset);
    bool Damaged() const { return m_damaged; }

private:
    struct Header
    {
        std::uint32_t offset;
        std::uint16_t type;
        std::uint16_t length;
    };
    std::optional<Header> readHeader();
    bool readData(std::uint16_t length, XlsRecord& record);
    bool read(std::size_t count, char* bytes);
    // Moves on count bytes within the current piece.
    void advance(std::size_t count);
    // Whether a CONTINUE record may follow the data of that length from here on.
    bool mayContinue(std::uint16_t length) const;
    // The length of the CONTINUE records from offset on.
    std::int64_t continuedLength(std::int64_t offset) const;
    bool atEnd() const { return m_position >= m_stream.Size(); }

    const XlsCompoundStream& m_stream;
    std::string_view m_piece; // the stream's bytes from m_position on, within one piece
    std::int64_t m_position = 0;
    std::optional<Header> m_next;
    std::uint32_t m_offset = 0;
    bool m_damaged = false;
};
