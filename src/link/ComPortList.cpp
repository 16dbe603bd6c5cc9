#include "ComPortList.h"

QStringList EnumComPorts(const QString& programDir)
{
    Q_UNUSED(programDir);
    return {};
}
