// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtTranslationSupplement.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

// The types of QAbstractFileIconProvider, as the file dialog's type column shows them.
const QHash<QByteArray, QString>& fileTypes()
{
    static const QHash<QByteArray, QString> types{
        {"Drive"_ba, u"Диск"_s},
        {"Folder"_ba, u"Папка"_s},
        {"File Folder"_ba, u"Папка"_s},
        {"Shortcut"_ba, u"Ярлык"_s},
        {"Unknown"_ba, u"Неизвестно"_s},
    };
    return types;
}

} // namespace

QString QtTranslationSupplement::translate(const char* context, const char* sourceText,
                                           const char* /*disambiguation*/, int /*n*/) const
{
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
        return {};
    return fileTypes().value(QByteArray(sourceText));
}
