#include "SerialPortName.h"

namespace SerialPortName {

QString PortsFolder(const QString& programDir)
{
    return programDir + QStringLiteral("/ports");
}

int ComNumber(const QString& name)
{
    Q_UNUSED(name);
    return 0;
}

QString DevicePath(const QString& name, const QString& programDir)
{
    Q_UNUSED(programDir);
    return name;
}

} // namespace SerialPortName
