// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsWorkbookFile.h"

#include <utility>

#ifdef _WIN32
#include <fstream>
#include <iterator>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Open is the only way to get a filled object: it turns down what is no regular file, then maps
// the file or, on Windows, copies it into m_read, and points m_bytes at the result. The object
// owns that memory, so a view taken from Bytes() ends with it. A move hands over view and memory
// together and empties the source, so that a mapping is released once.
XlsWorkbookFile::XlsWorkbookFile(XlsWorkbookFile&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, {})),
#ifdef _WIN32
      m_read(std::move(other.m_read))
#else
      m_mapping(std::exchange(other.m_mapping, nullptr))
#endif
{
}

#ifdef _WIN32

XlsWorkbookFile::~XlsWorkbookFile() = default;

std::optional<XlsWorkbookFile> XlsWorkbookFile::Open(const std::filesystem::path& name)
{
    // The path holds the name in UTF-16, so the stream opens it whatever its letters.
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error))
        return std::nullopt;
    std::ifstream stream(name, std::ios::binary);
    if (!stream)
        return std::nullopt;
    XlsWorkbookFile file;
    file.m_read.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (stream.bad())
        return std::nullopt;
    // Taken only now that m_read has its final size, since growth moves the buffer; moving the
    // vector afterwards does not.
    file.m_bytes = std::string_view(file.m_read.data(), file.m_read.size());
    return file;
}

#else

XlsWorkbookFile::~XlsWorkbookFile()
{
    // The length to unmap is the view's own size, so m_bytes must not be narrowed while a mapping
    // is held.
    if (m_mapping)
        munmap(m_mapping, m_bytes.size());
}

std::optional<XlsWorkbookFile> XlsWorkbookFile::Open(const std::filesystem::path& name)
{
    const int descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status
    {
    };
    XlsWorkbookFile file;
    bool readable = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    // An empty file cannot be mapped and is no workbook.
    if (readable && status.st_size > 0) {
        void* mapping =
            mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        readable = mapping != MAP_FAILED;
        if (readable) {
            file.m_mapping = mapping;
            file.m_bytes =
                std::string_view(static_cast<const char*>(mapping), std::size_t(status.st_size));
        }
    }
    // A mapping outlives its descriptor, so it can be closed on success too.
    close(descriptor);
    if (!readable)
        return std::nullopt;
    return file;
}

#endif
