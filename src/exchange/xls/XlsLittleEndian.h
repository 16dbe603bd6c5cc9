// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Little-endian numbers in the bytes of a workbook and of the reader's reply,
// whatever the byte order of the machine.
namespace XlsLittleEndian {

inline std::uint16_t U16At(const char* bytes)
{
    return std::uint16_t(std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8);
}

inline std::uint32_t U32At(const char* bytes)
{
    return std::uint32_t(U16At(bytes)) | std::uint32_t(U16At(bytes + 2)) << 16;
}

inline std::uint64_t U64At(const char* bytes)
{
    return std::uint64_t(U32At(bytes)) | std::uint64_t(U32At(bytes + 4)) << 32;
}

inline void PutU16(std::uint16_t value, char* bytes)
{
    bytes[0] = char(value & 0xFF);
    bytes[1] = char(value >> 8);
}

inline void PutU32(std::uint32_t value, char* bytes)
{
    PutU16(std::uint16_t(value & 0xFFFF), bytes);
    PutU16(std::uint16_t(value >> 16), bytes + 2);
}

} // namespace XlsLittleEndian
