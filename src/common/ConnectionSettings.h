// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The register connection of the run. The open port handle of the original
// record lives in the transport, which opens and closes it around every command.
struct TPortSett
{
    QString Name;
    qint32 Speed = 19200;
    qint32 TimeOut = 3500; // read time-out of the register link, ms
};

struct TStructSetting
{
    qint32 NumKKT = 0;
    TPortSett Port;
};

// ProgSett.ini where every program of the package keeps it: beside the
// executables, or in the per-user folder when the program may not write there
// (see SettingsFile::Path).
QString ProgSettPath(const QString& programDir);
// Makes the per-user ProgSett.ini when that is where it is kept and it is
// missing; false with the system's reason when it cannot be made.
bool PrepareProgSett(const QString& programDir, QString& reason);

// Fills settings from the file, creating it empty when missing. False when the
// file cannot be created or read; the fields read so far keep their values.
bool LoadSettings(const QString& fileName, TStructSetting& settings);
// Writes the four keys, keeping every other section and key of the file.
bool SaveSettings(const QString& fileName, const TStructSetting& settings);
