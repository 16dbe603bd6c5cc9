// kktxlsread WORKBOOK.xls: reads the goods rows of an Excel 97-2003 workbook and
// writes them to standard output for the goods import. The import runs it as a
// program of its own, limited in memory and processor time, so that whatever a
// damaged workbook does to the reader stays in this process.

#include "exchange/XlsReaderProtocol.h"
#include "exchange/XlsSheetReader.h"

#include <QFile>
#include <cstdio>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <fcntl.h>
#include <io.h>
#else
#include <sys/resource.h>
#endif

namespace {

#ifndef Q_OS_WIN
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
#ifndef Q_OS_WIN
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
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

// The workbook's name as the platform passed it, Cyrillic letters included.
// Windows passes the arguments in UTF-16 only to the application object;
// elsewhere they are bytes in the file names' encoding, and the reader starts
// quicker without that object.
QString workbookName(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    const QCoreApplication application(argc, argv);
    return QCoreApplication::arguments().value(1);
#else
    Q_UNUSED(argc);
    return QFile::decodeName(argv[1]);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    limitResources();
    if (argc != 2) {
        std::fputs("usage: kktxlsread WORKBOOK.xls\n", stderr);
        return 2;
    }
    QString error;
    const std::optional<XlsGoodsSheet> sheet =
        XlsSheetReader::ReadGoodsSheet(workbookName(argc, argv), error);
    // The numbers become texts as they are written out.
    const auto text = [&sheet](qsizetype row, int cell) {
        return sheet->Text(row, XlsGoodsSheet::Column(cell));
    };
    setBinaryStandardOutput();
    const bool written = XlsReaderProtocol::Write(
        sheet.has_value(), error, sheet ? sheet->RowCount() : 0, text,
        [](QByteArrayView piece) {
            return std::fwrite(piece.data(), 1, size_t(piece.size()), stdout) ==
                   size_t(piece.size());
        });
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
