// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ConnectionSettings.h"

#include "common/SettingsFile.h"
#include "common/TmyIniFile.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFileName = u"ProgSett.ini"_s;
const QString kPortSection = u"COM_PORT"_s;
const QString kCommonSection = u"COMMON"_s;

} // namespace

QString ProgSettPath(const QString& programDir)
{
    return SettingsFile::Path(programDir, kFileName);
}

bool PrepareProgSett(const QString& programDir, QString& reason)
{
    return SettingsFile::PreparePerUser(programDir, kFileName, reason);
}

bool LoadSettings(const QString& fileName, TStructSetting& settings)
{
    if (!QFile::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    // Only the two sections: a file that other tools fill with sections of their
    // own must not hold up start-up.
    const TmyIniFile ini(fileName, {kPortSection, kCommonSection});
    if (!ini.IsReadable())
        return false;
    settings.Port.Name = ini.ReadMarkedString(kPortSection, u"Name"_s, QString());
    settings.Port.Speed = ini.ReadInteger(kPortSection, u"Speed"_s, 19200);
    settings.Port.TimeOut = ini.ReadInteger(kPortSection, u"TimeOut"_s, 3500);
    settings.NumKKT = ini.ReadInteger(kCommonSection, u"NumKKT"_s, 0);
    return true;
}

bool SaveSettings(const QString& fileName, const TStructSetting& settings)
{
    TmyIniFile ini(fileName);
    // Writing a file that could not be read would drop its other sections.
    if (!ini.IsReadable())
        return false;
    ini.WriteMarkedString(kPortSection, u"Name"_s, settings.Port.Name);
    ini.WriteInteger(kPortSection, u"Speed"_s, settings.Port.Speed);
    ini.WriteInteger(kPortSection, u"TimeOut"_s, settings.Port.TimeOut);
    ini.WriteInteger(kCommonSection, u"NumKKT"_s, settings.NumKKT);
    // The same bytes need no safe rewrite: its flush to disk is what made closing
    // an idle program wait on a busy disk. The file is closed before the rewrite:
    // Windows renames nothing over a file that is open.
    {
        QFile current(fileName);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == ini.Text())
            return true;
    }
    return ini.UpdateFile();
}
