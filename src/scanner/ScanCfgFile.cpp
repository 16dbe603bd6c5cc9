// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanner/ScanCfgFile.h"

#include "common/SettingsFile.h"
#include "common/SystemErrorText.h"
#include "common/TmyIniFile.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the scanner's model, port and speed in an INI file and turns failures into messages for
// the user. The two public reads share one path and differ only in how a value is taken from the
// file. Each read or write opens the file afresh, so no settings are held between calls. A failure
// leaves its text in m_errorString, which a later success does not clear, so the text counts only
// right after a failed call.
const QString kFileName = u"Scan.cfg"_s;
const QString kSection = u"CURRENT"_s;
const QString kModelKey = u"ModelName"_s;
const QString kPortKey = u"ComPort"_s;
const QString kSpeedKey = u"SpeedPort"_s;

} // namespace

ScanCfgFile::ScanCfgFile(const QString& programDir)
    : m_programDir(programDir), m_fileName(SettingsFile::Path(programDir, kFileName))
{
}

bool ScanCfgFile::CreateIfMissing()
{
    QString reason;
    // Comes before the existence test, so that a per-user copy is in place by then and no empty
    // file is made instead of it.
    if (!SettingsFile::PreparePerUser(m_programDir, kFileName, reason))
        return Fail(u"Не удалось создать файл", reason);
    QFile file(m_fileName);
    if (file.exists())
        return true;
    // NewOnly: a file made meanwhile by another instance is not truncated.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.exists())
        return true;
    return Fail(u"Не удалось создать файл", file.errorString());
}

std::optional<TScanCfg> ScanCfgFile::ReadMarked()
{
    return Read(Values::Marked);
}

std::optional<TScanCfg> ScanCfgFile::ReadPlain()
{
    return Read(Values::Plain);
}

std::optional<TScanCfg> ScanCfgFile::Read(Values values)
{
    const TmyIniFile ini(m_fileName);
    if (!ini.IsReadable()) {
        Fail(u"Не удалось прочитать файл", ini.ErrorString());
        return std::nullopt;
    }
    // A missing key gives an empty string, so a newly made empty file reads as three empty values,
    // which means no scanner, and not as a failure.
    const auto value = [&](const QString& key) {
        return values == Values::Marked ? ini.ReadMarkedString(kSection, key, QString())
                                        : ini.ReadString(kSection, key, QString());
    };
    return TScanCfg{value(kModelKey), value(kPortKey), value(kSpeedKey)};
}

bool ScanCfgFile::Write(const TScanCfg& cfg)
{
    TmyIniFile ini(m_fileName);
    // Stops before anything is changed: the other entries must be kept, and they are unknown when
    // the file could not be read.
    if (!ini.IsReadable())
        return Fail(u"Не удалось прочитать файл", ini.ErrorString());
    ini.WriteString(kSection, kModelKey, cfg.ModelName);
    ini.WriteString(kSection, kPortKey, cfg.ComPort);
    ini.WriteString(kSection, kSpeedKey, cfg.SpeedPort);
    if (!ini.UpdateFile())
        return Fail(u"Не удалось записать файл", ini.ErrorString());
    return true;
}

bool ScanCfgFile::Fail(QStringView what, const QString& reason)
{
    // One arg call with three values fills the places in a single pass, so a "%1" inside the path
    // or reason is not replaced.
    m_errorString = u"%1 \"%2\":\r\n%3"_s.arg(what, QDir::toNativeSeparators(m_fileName),
                                                 RussianSystemReason(reason));
    return false;
}
