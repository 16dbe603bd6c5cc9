// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// The bytes of a workbook file, for the reader program. On Unix the file is
// mapped, so that it is read once, by the records themselves; on Windows it is
// read whole.
class XlsWorkbookFile final
{
public:
    // Nothing when the name is no regular file or it cannot be read.
    static std::optional<XlsWorkbookFile> Open(const std::filesystem::path& name);

    XlsWorkbookFile(XlsWorkbookFile&& other) noexcept;
    XlsWorkbookFile& operator=(XlsWorkbookFile&&) = delete;
    XlsWorkbookFile(const XlsWorkbookFile&) = delete;
    XlsWorkbookFile& operator=(const XlsWorkbookFile&) = delete;
    ~XlsWorkbookFile();

    std::string_view Bytes() const { return m_bytes; }

private:
    XlsWorkbookFile() = default;

    std::string_view m_bytes;
#ifdef _WIN32
    std::vector<char> m_read;
#else
    void* m_mapping = nullptr; // what munmap releases, if anything
#endif
};
