// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TransferSettings.h"

#include "common/TmyIniFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSection = u"TRANSFER"_s;
const QString kVerifyKey = u"VerifyAfterWrite"_s;
const QString kLogKey = u"ExchangeLog"_s;

} // namespace

TransferSettings LoadTransferSettings(const QString& fileName)
{
    // Starts from the struct's defaults, so an unreadable file yields both settings off.
    TransferSettings settings;
    const TmyIniFile ini(fileName, {kSection});
    if (!ini.IsReadable())
        return settings;
    // A missing key reads as 0, which is off; a number other than 0 is on.
    settings.VerifyAfterWrite = ini.ReadInteger(kSection, kVerifyKey, 0) != 0;
    settings.ExchangeLog = ini.ReadInteger(kSection, kLogKey, 0) != 0;
    return settings;
}

bool SaveTransferSettings(const QString& fileName, const TransferSettings& settings)
{
    TmyIniFile ini(fileName);
    // Writing a file that could not be read would drop its other sections.
    if (!ini.IsReadable())
        return false;
    // Stored as 1 or 0, which the != 0 test in LoadTransferSettings turns back into the same bool.
    ini.WriteInteger(kSection, kVerifyKey, settings.VerifyAfterWrite ? 1 : 0);
    ini.WriteInteger(kSection, kLogKey, settings.ExchangeLog ? 1 : 0);
    // A failed update is passed on, so the caller must check the result.
    return ini.UpdateFile();
}
