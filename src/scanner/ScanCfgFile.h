// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/TScanCfg.h"

#include <QString>
#include <optional>

// Scan.cfg in the program folder (or the per-user one, see SettingsFile): section "CURRENT" with the keys "ModelName",
// "ComPort" and "SpeedPort". The settings dialog writes the values plainly; the
// start-up reads them as marked strings, so a value kept between DEL markers loses
// them and a plain value stands as it is.
class ScanCfgFile final
{
public:
    explicit ScanCfgFile(const QString& programDir);

    const QString& FileName() const { return m_fileName; }

    // Creates the file empty (zero bytes) when it does not exist; a per-user file
    // starts as a copy of the program folder's.
    bool CreateIfMissing();

    // The values as the start-up takes them (DEL markers dropped).
    std::optional<TScanCfg> ReadMarked();
    // The values as they stand in the file, for the settings dialog.
    std::optional<TScanCfg> ReadPlain();
    // Writes the three keys plainly, in order, keeping everything else in the file.
    bool Write(const TScanCfg& cfg);

    // Why the last call failed.
    QString ErrorString() const { return m_errorString; }

private:
    enum class Values
    {
        Marked,
        Plain
    };
    std::optional<TScanCfg> Read(Values values);
    // Keeps the reason for ErrorString; always false.
    bool Fail(QStringView what, const QString& reason);

    QString m_programDir;
    QString m_fileName;
    QString m_errorString;
};
