// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scanner/ScannerIndicatorColour.h"

// Maps an indicator state to its brush colour; White leaves the switch and shares the final return
// with any value outside the enumerators.
QColor ScannerIndicatorColour(ScannerIndicator::Colour colour)
{
    switch (colour) {
    case ScannerIndicator::Colour::LimeGreen:
        return QColor(0, 255, 0);
    case ScannerIndicator::Colour::Red:
        return QColor(255, 0, 0);
    case ScannerIndicator::Colour::White:
        break;
    }
    return QColor(255, 255, 255);
}
