// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/xls/XlsRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Reads the fields of one record from its start on. A field that runs past
// the record's end gives nothing and marks the cursor failed.
class XlsRecordCursor final
{
public:
    explicit XlsRecordCursor(const XlsRecord& record) : m_record(record) {}

    std::optional<std::uint8_t> U8();
    std::optional<std::uint16_t> U16();
    std::optional<std::uint32_t> U32();
    std::optional<double> F64();
    bool Skip(std::ptrdiff_t count);
    // A BIFF8 text whose character count takes lengthBytes (1 or 2) bytes,
    // with its formatting runs and phonetic data skipped.
    std::optional<std::u16string> Text(int lengthBytes);

    std::ptrdiff_t Left() const { return std::ssize(m_record.data) - m_position; }
    bool Failed() const { return m_failed; }

private:
    bool take(std::ptrdiff_t count, const char*& bytes);
    std::ptrdiff_t nextJoint() const;

    const XlsRecord& m_record;
    std::ptrdiff_t m_position = 0;
    bool m_failed = false;
};
