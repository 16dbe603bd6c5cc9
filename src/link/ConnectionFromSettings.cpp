// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ConnectionFromSettings.h"

// Fills a newly made connection from the settings; any field not set here keeps its initial value.
KktConnection ConnectionFromSettings(const TStructSetting& settings)
{
    KktConnection connection;
    connection.PortName = settings.Port.Name;
    connection.Speed = settings.Port.Speed;
    connection.TimeOut = settings.Port.TimeOut;
    connection.NumKKT = settings.NumKKT;
    return connection;
}
