// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The scanner settings as Scan.cfg keeps them: the model (empty when no scanner is
// used), its port name "COMn" and its line speed as decimal text.
struct TScanCfg
{
    QString ModelName;
    QString ComPort;
    QString SpeedPort;

    friend bool operator==(const TScanCfg&, const TScanCfg&) = default;
};

// The one scanner model the program drives.
inline constexpr QStringView kOpticX9300Model = u"Optic X-9300 (RS-232)";
