// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// One record of a BIFF8 workbook stream with the CONTINUE records that follow
// it joined to its data. A text that runs on into a CONTINUE record starts
// there again with an option byte, so the joints are kept. The data lies in
// the workbook file or, once joined, in the record itself; a record is moved,
// never copied, so that its data stays where it points.
struct XlsRecord final
{
    XlsRecord() = default;
    XlsRecord(XlsRecord&&) = default;
    XlsRecord& operator=(XlsRecord&&) = default;
    XlsRecord(const XlsRecord&) = delete;
    XlsRecord& operator=(const XlsRecord&) = delete;

    std::uint16_t type = 0;
    std::string_view data;
    std::vector<char> joined;                   // the data when it had to be copied together
    std::vector<std::ptrdiff_t> continueStarts; // offsets in data where a CONTINUE began
};
