// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scanner/ScannerIndicatorText.h"

using namespace Qt::Literals::StringLiterals;

// Puts an indicator state into words, with the pause text as the fallback after the switch.
// Without a default label, compilers can warn about an enumerator left out.
QString ScannerIndicatorText(ScannerIndicator::Colour colour)
{
    switch (colour) {
    case ScannerIndicator::Colour::LimeGreen:
        return u"Сканер штрих-кода: читает коды"_s;
    case ScannerIndicator::Colour::Red:
        return u"Сканер штрих-кода: порт не открыт"_s;
    case ScannerIndicator::Colour::White:
        break;
    }
    return u"Сканер штрих-кода: пауза, коды не читаются"_s;
}
