#include "ConnectionSettings.h"

QString ProgSettPath(const QString& programDir)
{
    return programDir + QStringLiteral("/ProgSett.ini");
}

bool LoadSettings(const QString& fileName, TStructSetting& settings)
{
    Q_UNUSED(fileName);
    Q_UNUSED(settings);
    return false;
}

bool SaveSettings(const QString& fileName, const TStructSetting& settings)
{
    Q_UNUSED(fileName);
    Q_UNUSED(settings);
    return false;
}
