// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/ScannerIndicator.h"

#include <QString>

// The indicator's state in words, for its tooltip and for assistive technology:
// the colour alone tells nothing to a screen reader or a colour-blind user.
QString ScannerIndicatorText(ScannerIndicator::Colour colour);
