// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/ConnectionSettings.h"
#include "link/KktLink.h"

// The register connection that the saved settings describe: their port, speed,
// read time-out and register number.
KktConnection ConnectionFromSettings(const TStructSetting& settings);
