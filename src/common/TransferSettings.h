// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How register transfers run besides the connection: remembered in ProgSett.ini
// in a section of their own, both off unless the technician turns them on.
struct TransferSettings
{
    bool VerifyAfterWrite = false;
    bool ExchangeLog = false;
};

// The settings in the file; the defaults for what it lacks or cannot be read.
TransferSettings LoadTransferSettings(const QString& fileName);
// Writes the section, keeping every other section and key of the file.
bool SaveTransferSettings(const QString& fileName, const TransferSettings& settings);
