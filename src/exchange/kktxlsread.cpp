// kktxlsread WORKBOOK.xls: reads the goods rows of an Excel 97-2003 workbook and
// writes them to standard output for the goods import. The import runs it as a
// program of its own because FreeXL breaks on some damaged workbooks.

#include "exchange/XlsReaderProtocol.h"
#include "exchange/XlsSheetReader.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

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
