// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileVersion.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDir>
#include <vector>
#include <windows.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pads to four upper-case hexadecimal digits, the form used in the names of string tables: 0x4E4
// becomes 04E4.
QString Hex4(WORD value)
{
    return QString::number(value, 16).rightJustified(4, u'0').toUpper();
}

// Loads the version block into info, then looks up its translations and their strings. The
// pointers VerQueryValueW gives lead into info, so the text is copied into a QString before info
// goes away.
QString ResourceFileVersion(const QString& executablePath)
{
    const std::wstring file = QDir::toNativeSeparators(executablePath).toStdWString();
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &unused);
    if (size == 0)
        return QString();
    std::vector<char> info(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data()))
        return QString();

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    void* table = nullptr;
    UINT tableBytes = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &table, &tableBytes))
        return QString();
    const auto* translations = static_cast<const Translation*>(table);
    // The first translation whose string table holds a FileVersion gives it.
    for (UINT i = 0; i < tableBytes / sizeof(Translation); ++i) {
        const QString key = u"\\StringFileInfo\\"_s + Hex4(translations[i].language) +
                            Hex4(translations[i].codePage) + u"\\FileVersion"_s;
        void* value = nullptr;
        UINT valueLength = 0;
        if (VerQueryValueW(info.data(), key.toStdWString().c_str(), &value, &valueLength))
            return QString::fromWCharArray(static_cast<const wchar_t*>(value));
    }
    return QString();
}

} // namespace
#endif

// The path is checked before the platforms part, so that a missing file gives an empty text even
// where the build's version would be the answer.
QString GetFileVersionText(const QString& executablePath)
{
    if (executablePath.isEmpty() || !QFileInfo::exists(executablePath))
        return QString();
#ifdef Q_OS_WIN
    return ResourceFileVersion(executablePath);
#else
    return QStringLiteral(KKT_VERSION_TEXT);
#endif
}
