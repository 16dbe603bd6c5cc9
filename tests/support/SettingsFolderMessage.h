// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>

// The whole start-up message for a ProgSett.ini that is a folder: its first
// lines, then (on Linux) the file and the system's reason.
inline QString settingsFolderMessage(const QString& programDir)
{
    using namespace Qt::Literals::StringLiterals;
    const QString firstLines = u"ВНИМАНИЕ!\r\nНе удалось прочитать файл настроек - ProgSett.ini!\r\n"_s;
#ifdef Q_OS_WIN
    Q_UNUSED(programDir);
    return firstLines + u"Попробуйте запустить программу от имени Администратора!"_s;
#else
    return firstLines + QDir(programDir).filePath(u"ProgSett.ini"_s) + u": Это каталог"_s;
#endif
}
