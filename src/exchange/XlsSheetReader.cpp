/*
 * Turns a workbook, given by file name or as bytes, into goods rows. The file overload maps the
 * file and passes the mapping to the bytes overload, which opens the compound file's Workbook
 * stream and leaves the records to XlsWorkbookReader. The text form is made from that same sheet.
 * A failure gives nothing and puts a reason in error.
 */
#include "exchange/XlsSheetReader.h"

#include "exchange/XlsCompoundStream.h"
#include "exchange/XlsWorkbookReader.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace XlsSheetReader {

std::optional<XlsGoodsSheet> ReadGoodsSheet(const QString& fileName, QString& error)
{
    const QFileInfo info(fileName);
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        error = u"файл не найден или недоступен для чтения"_s;
        return std::nullopt;
    }
    // Mapped, the file is read once, by the records themselves. An empty file
    // cannot be mapped and is no workbook.
    if (file.size() == 0)
        return ReadGoodsSheet(QByteArrayView(), error);
    // The mapping goes when file is destroyed, so the whole parse runs inside this call.
    const uchar* bytes = file.map(0, file.size());
    if (!bytes) {
        error = u"файл не найден или недоступен для чтения"_s;
        return std::nullopt;
    }
    return ReadGoodsSheet(QByteArrayView(bytes, file.size()), error);
}

std::optional<XlsGoodsSheet> ReadGoodsSheet(QByteArrayView workbookFile, QString& error)
{
    const std::optional<XlsCompoundStream> stream =
        XlsCompoundStream::Open(workbookFile, u"Workbook");
    if (!stream) {
        error = u"книга повреждена или не является книгой Excel 97-2003 (*.xls)"_s;
        return std::nullopt;
    }
    return XlsWorkbookReader::ReadGoodsSheet(*stream, error);
}

std::optional<QList<XlsGoodsRow>> ReadGoodsRows(QByteArrayView workbookFile, QString& error)
{
    const std::optional<XlsGoodsSheet> sheet = ReadGoodsSheet(workbookFile, error);
    if (!sheet)
        return std::nullopt;
    return sheet->Rows();
}

} // namespace XlsSheetReader
