#include "TmyIniFile.h"

TmyIniFile::TmyIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

QString TmyIniFile::ReadString(const QString&, const QString&, const QString& defaultValue) const
{
    return defaultValue;
}
void TmyIniFile::WriteString(const QString&, const QString&, const QString&) {}
QString TmyIniFile::ReadMarkedString(const QString&, const QString&, const QString& defaultValue) const
{
    return defaultValue;
}
void TmyIniFile::WriteMarkedString(const QString&, const QString&, const QString&) {}
qint32 TmyIniFile::ReadInteger(const QString&, const QString&, qint32 defaultValue) const
{
    return defaultValue;
}
void TmyIniFile::WriteInteger(const QString&, const QString&, qint32) {}
bool TmyIniFile::SectionExists(const QString&) const { return false; }
bool TmyIniFile::ValueExists(const QString&, const QString&) const { return false; }
QStringList TmyIniFile::ReadSections() const { return {}; }
QStringList TmyIniFile::ReadSection(const QString&) const { return {}; }
void TmyIniFile::EraseSection(const QString&) {}
void TmyIniFile::SetText(QByteArrayView) {}
QByteArray TmyIniFile::Text() const { return {}; }
bool TmyIniFile::UpdateFile() { return false; }
