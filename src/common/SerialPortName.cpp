// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SerialPortName.h"

#include "common/SettingsFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace SerialPortName {

QStringList PortsFolders(const QString& programDir)
{
    const QString ports = u"ports"_s;
    if (SettingsFile::ProgramDirWritable(programDir))
        return {QDir(programDir).filePath(ports)};
    return {QDir(SettingsFile::PerUserFolder()).filePath(ports), u"/etc/kktprog/ports"_s};
}

QString PortsFolder(const QString& programDir)
{
    return PortsFolders(programDir).constFirst();
}

int ComNumber(const QString& name)
{
    if (name.size() < 4 || !name.startsWith(u"COM"_s, Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(name).sliced(3);
    // Plain decimal only: no sign, blanks or leading zero ("COM03" is no port name).
    if (digits.front() == u'0' || digits.size() > 6)
        return 0;
    int number = 0;
    for (QChar digit : digits) {
        if (digit < u'0' || digit > u'9')
            return 0;
        number = number * 10 + (digit.unicode() - u'0');
    }
    return number;
}

QString DevicePath(const QString& name, const QString& programDir)
{
    if (name.startsWith(u'/'))
        return name;
    const int number = ComNumber(name);
    if (number == 0)
        return name;
#ifdef Q_OS_WIN
    Q_UNUSED(programDir);
    return u"\\\\.\\COM"_s + QString::number(number);
#else
    const QString linkName = u"COM"_s + QString::number(number);
    for (const QString& folder : PortsFolders(programDir)) {
        const QString link = QDir(folder).filePath(linkName);
        // The link itself decides, even when it points nowhere: a technician's
        // mapping is never silently replaced by a different device.
        const QFileInfo linkInfo(link);
        if (linkInfo.isSymLink() || linkInfo.exists())
            return link;
    }
    return u"/dev/ttyS"_s + QString::number(number - 1);
#endif
}

} // namespace SerialPortName
