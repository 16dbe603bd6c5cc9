#include "exchange/XlsSheetReader.h"

#include "exchange/XlsWorkbookReader.h"

#include <QFile>
#include <QFileInfo>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input-memory.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace XlsSheetReader {

namespace {

struct ObjectRelease
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<typename T> using GsfPointer = std::unique_ptr<T, ObjectRelease>;

QString notFoundText()
{
    return u"файл не найден или недоступен для чтения"_s;
}

QByteArray gsfFileName(const QString& fileName)
{
    // GLib takes file names in UTF-8 on Windows, in the system's encoding elsewhere.
#ifdef Q_OS_WIN
    return fileName.toUtf8();
#else
    return QFile::encodeName(fileName);
#endif
}

} // namespace

std::optional<QList<XlsGoodsRow>> ReadGoodsRows(const QString& fileName, QString& error)
{
    const QFileInfo file(fileName);
    if (!file.isFile() || !file.isReadable()) {
        error = notFoundText();
        return std::nullopt;
    }
    // A mapped file spares the compound file's many small reads a system call each.
    GError* gsfError = nullptr;
    const QByteArray name = gsfFileName(fileName);
    GsfPointer<GsfInput> input(gsf_input_mmap_new(name.constData(), &gsfError));
    g_clear_error(&gsfError);
    if (!input)
        input.reset(gsf_input_stdio_new(name.constData(), &gsfError));
    if (!input) {
        g_clear_error(&gsfError);
        error = notFoundText();
        return std::nullopt;
    }
    return ReadGoodsRows(input.get(), error);
}

std::optional<QList<XlsGoodsRow>> ReadGoodsRows(GsfInput* workbookFile, QString& error)
{
    GError* gsfError = nullptr;
    const GsfPointer<GsfInfile> container(gsf_infile_msole_new(workbookFile, &gsfError));
    g_clear_error(&gsfError);
    const GsfPointer<GsfInput> stream(
        container ? gsf_infile_child_by_name(container.get(), "Workbook") : nullptr);
    if (!stream) {
        error = u"книга повреждена или не является книгой Excel 97-2003 (*.xls)"_s;
        return std::nullopt;
    }
    return XlsWorkbookReader::ReadGoodsRows(stream.get(), error);
}

} // namespace XlsSheetReader
