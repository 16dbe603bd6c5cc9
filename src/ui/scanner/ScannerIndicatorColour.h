// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/ScannerIndicator.h"

#include <QColor>

// The brush of the indicator shape for each state: white, lime green (0, 255, 0)
// or red (255, 0, 0).
QColor ScannerIndicatorColour(ScannerIndicator::Colour colour);
