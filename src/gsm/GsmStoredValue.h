// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct GsmParameter;

// A GSM/Wi-Fi value as the register hands it back once a write of it went
// through: piece by piece, converted or as it stands as the parameter is sent.
QString GsmStoredValue(const GsmParameter& parameter, const QString& value);
