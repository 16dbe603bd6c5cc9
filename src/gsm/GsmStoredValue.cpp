// SPDX-License-Identifier: GPL-3.0-or-later
#include "gsm/GsmStoredValue.h"

#include "gsm/GsmParameter.h"
#include "gsm/GsmTransferPlan.h"
#include "link/KktLink.h"

// Joins what the register keeps of each piece into one string, cutting the value with the same
// PieceText that a write uses.
QString GsmStoredValue(const GsmParameter& parameter, const QString& value)
{
    QString stored;
    for (int piece = 0; piece < parameter.pieces; ++piece) {
        const QString text = GsmTransferPlan::PieceText(parameter, value, piece);
        stored += parameter.convert ? KktStoredForm::Text(text) : KktStoredForm::RawText(text);
    }
    return stored;
}
