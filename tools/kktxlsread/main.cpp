// SPDX-License-Identifier: GPL-3.0-or-later
// kktxlsread WORKBOOK.xls: reads the goods rows of an Excel 97-2003 workbook and
// writes them to standard output for the goods import. The import runs it as a
// program of its own, limited in memory and processor time, so that whatever a
// damaged workbook does to the reader stays in this process. It is built on
// the standard library alone: a program that starts for every workbook starts
// in a fraction of the time without Qt's libraries to load.

#include "exchange/xls/XlsReplyFormat.h"
#include "exchange/xls/XlsWorkbookFile.h"
#include "exchange/xls/XlsWorkbookReader.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <sys/resource.h>
#endif

namespace {

// The workbook is mapped into the reader's memory beside what is read from
// it; a larger one is refused unread rather than failing to map.
constexpr std::uintmax_t kMaxWorkbookBytes = std::uintmax_t(256) << 20;

#ifndef _WIN32
// A goods sheet of 6000 rows takes a few megabytes and milliseconds.
constexpr rlim_t kMemoryLimitBytes = rlim_t(512) << 20;
constexpr rlim_t kProcessorSeconds = 20;
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KKT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KKT_ADDRESS_SANITIZER 1
#endif
#endif

// Beyond the limits the reader fails or is ended, and the import says the book
// is damaged. The address sanitizer reserves far more address space than it
// uses, so its builds keep only the time limit.
void limitResources()
{
#ifndef _WIN32
#ifndef KKT_ADDRESS_SANITIZER
    const rlimit memory{kMemoryLimitBytes, kMemoryLimitBytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit processor{kProcessorSeconds, kProcessorSeconds};
    setrlimit(RLIMIT_CPU, &processor);
#endif
}

// The reply is binary: no line-end translation on the way out.
void setBinaryStandardOutput()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

// The workbook's name as the platform passed it, Cyrillic letters included:
// on Windows the UTF-16 command line, elsewhere the bytes of the file name.
// Nothing unless exactly one argument was given.
std::optional<std::filesystem::path> workbookName(int argc, char* argv[])
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::optional<std::filesystem::path> name;
    if (arguments && count == 2)
        name = std::filesystem::path(arguments[1]);
    LocalFree(arguments);
    return name;
#else
    if (argc != 2)
        return std::nullopt;
    return std::filesystem::path(argv[1]);
#endif
}

std::optional<XlsGoodsSheet> readGoodsSheet(const std::filesystem::path& name,
                                            std::u16string& error)
{
    std::error_code sizeUnknown;
    if (std::filesystem::file_size(name, sizeUnknown) > kMaxWorkbookBytes && !sizeUnknown) {
        const std::string megabytes = std::to_string(kMaxWorkbookBytes >> 20);
        error = u"книга больше " + std::u16string(megabytes.begin(), megabytes.end()) +
                u" МБ — больше, чем может прочитать программа чтения книг";
        return std::nullopt;
    }
    const std::optional<XlsWorkbookFile> file = XlsWorkbookFile::Open(name);
    if (!file) {
        error = u"файл не найден или недоступен для чтения";
        return std::nullopt;
    }
    return XlsWorkbookReader::ReadGoodsSheet(file->Bytes(), error);
}

constexpr const char* kUsage = "Usage: kktxlsread WORKBOOK.xls\n";

constexpr const char* kHelp =
    "\n"
    "Reads the goods rows of an Excel 97-2003 workbook (the first worksheet, columns\n"
    "C to F from row 2) and writes them to standard output in the binary form that\n"
    "kktprog and kktctl read when they import a workbook; they run it for every\n"
    "workbook, so that a damaged one cannot harm them. It is not meant to be run by\n"
    "hand.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help\n"
    "  --version      print the version\n";

// --help and --version, alone on the command line; anything else is a workbook's name.
bool answeredOption(int argc, char* argv[])
{
    if (argc != 2)
        return false;
    const std::string_view option = argv[1];
    if (option == "--version") {
        std::printf("kktxlsread %s\n", KKT_VERSION_TEXT);
        return true;
    }
    if (option == "--help" || option == "-h") {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (answeredOption(argc, argv))
        return 0;
    limitResources();
    const std::optional<std::filesystem::path> name = workbookName(argc, argv);
    if (!name) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::u16string error;
    const std::optional<XlsGoodsSheet> sheet = readGoodsSheet(*name, error);
    // The numbers become texts as they are written out.
    const auto text = [&sheet](std::ptrdiff_t row, int cell) {
        return sheet->Text(row, XlsGoodsSheet::Column(cell));
    };
    setBinaryStandardOutput();
    const bool written = XlsReplyFormat::Write(
        sheet.has_value(), error, sheet ? sheet->RowCount() : 0, text, [](std::string_view piece) {
            return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        });
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
