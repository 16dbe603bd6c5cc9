#include "scanner/ScanCfgFile.h"

#include "common/TmyIniFile.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSection = u"CURRENT"_s;
const QString kModelKey = u"ModelName"_s;
const QString kPortKey = u"ComPort"_s;
const QString kSpeedKey = u"SpeedPort"_s;

} // namespace

ScanCfgFile::ScanCfgFile(const QString& programDir)
    : m_fileName(QDir(programDir).filePath(u"Scan.cfg"_s))
{
}

bool ScanCfgFile::CreateIfMissing()
{
    QFile file(m_fileName);
    if (file.exists())
        return true;
    // NewOnly: a file made meanwhile by another instance is not truncated.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.exists())
        return true;
    return Fail(u"Cannot create file", file.errorString());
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
        Fail(u"Cannot read file", ini.ErrorString());
        return std::nullopt;
    }
    const auto value = [&](const QString& key) {
        return values == Values::Marked ? ini.ReadMarkedString(kSection, key, QString())
                                        : ini.ReadString(kSection, key, QString());
    };
    return TScanCfg{value(kModelKey), value(kPortKey), value(kSpeedKey)};
}

bool ScanCfgFile::Write(const TScanCfg& cfg)
{
    TmyIniFile ini(m_fileName);
    if (!ini.IsReadable())
        return Fail(u"Cannot read file", ini.ErrorString());
    ini.WriteString(kSection, kModelKey, cfg.ModelName);
    ini.WriteString(kSection, kPortKey, cfg.ComPort);
    ini.WriteString(kSection, kSpeedKey, cfg.SpeedPort);
    if (!ini.UpdateFile())
        return Fail(u"Cannot write file", ini.ErrorString());
    return true;
}

bool ScanCfgFile::Fail(QStringView what, const QString& reason)
{
    m_errorString = u"%1 \"%2\". %3"_s.arg(what, QDir::toNativeSeparators(m_fileName), reason);
    return false;
}
