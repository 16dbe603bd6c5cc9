// kktxlsread WORKBOOK.xls: reads the goods rows of an Excel 97-2003 workbook and
// writes them to standard output for the goods import. The import runs it as a
// program of its own, limited in memory and processor time, so that whatever a
// damaged workbook does to the reader stays in this process.

#include "exchange/XlsReaderProtocol.h"
#include "exchange/XlsSheetReader.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <glib.h>

#ifdef Q_OS_WIN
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

// libgsf logs what it finds wrong in a damaged compound file; the reply
// already says that the book is damaged.
void dropLibraryMessages(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// The reply is binary: no line-end translation on the way out.
void setBinaryStandardOutput()
{
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    limitResources();
    g_log_set_default_handler(dropLibraryMessages, nullptr);
    // The application object gives the arguments as the platform passed them,
    // file names with Cyrillic letters included.
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: kktxlsread WORKBOOK.xls\n", stderr);
        return 2;
    }
    XlsReaderReply reply;
    const std::optional<QList<XlsGoodsRow>> rows =
        XlsSheetReader::ReadGoodsRows(arguments[1], reply.error);
    reply.readable = rows.has_value();
    if (rows)
        reply.rows = *rows;

    setBinaryStandardOutput();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    const QByteArray bytes = XlsReaderProtocol::Encode(reply);
    return out.write(bytes) == bytes.size() && out.flush() ? 0 : 1;
}
