// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SystemErrorText.h"

#include <QList>
#include <cerrno>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Translates a failure reason by looking in it for the system's own message for each listed error
// number and replacing that part, so other text around it, such as a file name, survives.
const QList<std::pair<int, QString>>& RussianReasons()
{
    static const QList<std::pair<int, QString>> reasons{
        {ENOSPC, u"Нет места на устройстве"_s},
        {EACCES, u"Отказано в доступе"_s},
        {EPERM, u"Операция не позволена"_s},
        {EROFS, u"Файловая система доступна только для чтения"_s},
        {ENOENT, u"Нет такого файла или каталога"_s},
        {EISDIR, u"Это каталог"_s},
        {ENOTDIR, u"Это не каталог"_s},
        {EIO, u"Ошибка ввода-вывода"_s},
        {EBUSY, u"Устройство или ресурс занято"_s},
        {EEXIST, u"Файл существует"_s},
        {ENAMETOOLONG, u"Слишком длинное имя файла"_s},
        {EMFILE, u"Слишком много открытых файлов"_s},
        {EFBIG, u"Файл слишком велик"_s},
#ifdef EDQUOT
        {EDQUOT, u"Превышена дисковая квота"_s},
#endif
    };
    return reasons;
}

} // namespace

QString RussianSystemReason(const QString& reason)
{
    QString russian = reason;
    for (const auto& [code, text] : RussianReasons()) {
        // Asking the system for its wording keeps the match exact: ENOSPC finds "No space left on
        // device" on Linux.
        const QString english = qt_error_string(code);
        // Replacing an empty text would insert the translation between all characters.
        if (!english.isEmpty())
            russian.replace(english, text);
    }
    // Qt gives "Unknown error" when a device has no error text set.
    if (russian.isEmpty() || russian == u"Unknown error"_s)
        return u"причина не сообщена системой"_s;
    return russian;
}
