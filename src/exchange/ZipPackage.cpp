/*
 * Gives access to single parts of a ZIP archive held in memory. The constructor wraps the caller's
 * bytes without copying them and opens the archive over them; OpenPart finds a part by its path
 * and returns it as a Part, whose ReadPiece is called until it gives an empty array. That array
 * can mean the end or a failure, so failure() has to be checked after the last piece.
 */
#include "exchange/ZipPackage.h"

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>

#include <QList>
#include <algorithm>
#include <vector>

namespace {

constexpr qint64 kPieceBytes = 64 * 1024;

} // namespace

ZipPackage::ZipPackage(QByteArrayView bytes)
    : m_source(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(),
                                    FALSE))
{
    if (!m_source)
        return;
    GError* error = nullptr;
    m_archive = gsf_infile_zip_new(m_source, &error);
    if (error)
        g_error_free(error);
}

ZipPackage::~ZipPackage()
{
    if (m_archive)
        g_object_unref(m_archive);
    if (m_source)
        g_object_unref(m_source);
}

std::unique_ptr<ZipPackage::Part> ZipPackage::OpenPart(const QString& path, qint64 maxBytes) const
{
    if (!m_archive)
        return nullptr;
    const QList<QByteArray> names = path.toUtf8().split('/');
    std::vector<const char*> nameList;
    for (const QByteArray& name : names) {
        // Doubled or leading slashes give empty names, which are dropped: "/xl//workbook.xml"
        // becomes "xl" and "workbook.xml".
        if (!name.isEmpty())
            nameList.push_back(name.constData());
    }
    // Tested before the closing null is added, which would make the list non-empty.
    if (nameList.empty())
        return nullptr;
    nameList.push_back(nullptr);
    GsfInput* input = gsf_infile_child_by_aname(m_archive, nameList.data());
    // A folder of the package is no part.
    if (input && GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0) {
        g_object_unref(input);
        input = nullptr;
    }
    return input ? std::make_unique<Part>(input, maxBytes) : nullptr;
}

// Takes over the caller's reference to input, which must not be null; the destructor gives it up.
ZipPackage::Part::Part(GsfInput* input, qint64 maxBytes) : m_input(input), m_maxBytes(maxBytes)
{
}

ZipPackage::Part::~Part()
{
    g_object_unref(m_input);
}

QByteArray ZipPackage::Part::ReadPiece()
{
    if (m_failure != Failure::None)
        return {};
    const qint64 remaining = gsf_input_remaining(m_input);
    if (remaining <= 0)
        return {};
    // Comes after the test for remaining bytes, so a part of exactly maxBytes ends without a
    // failure.
    if (m_readBytes >= m_maxBytes) {
        m_failure = Failure::TooLarge;
        return {};
    }
    // With a limit of 100000 bytes and a longer part, the pieces are 65536 and 34464 bytes, and
    // the next call reports TooLarge.
    const qint64 size = std::min({kPieceBytes, remaining, m_maxBytes - m_readBytes});
    const guint8* data = gsf_input_read(m_input, std::size_t(size), nullptr);
    if (!data) {
        m_failure = Failure::Damaged;
        return {};
    }
    m_readBytes += size;
    // Copied because libgsf's own buffer is valid only until the next read.
    return QByteArray(reinterpret_cast<const char*>(data), size);
}
