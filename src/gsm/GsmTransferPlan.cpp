// SPDX-License-Identifier: GPL-3.0-or-later
#include "gsm/GsmTransferPlan.h"

#include "gsm/GsmParameter.h"

using namespace Qt::Literals::StringLiterals;

namespace GsmTransferPlan {

// Computes the text of one piece and the message for a failed row. In a value of several pieces,
// piece 1 takes characters 24 to 47, and a piece past the end is empty.
QString PieceText(const GsmParameter& parameter, const QString& value, int piece)
{
    return parameter.pieces == 1 ? value : value.mid(piece * PieceLength, PieceLength);
}

QString FailureMessage(KktMode mode, int gridRow)
{
    const GsmParameter* parameter = GsmParameterAtRow(gridRow);
    Q_ASSERT(parameter);
    return (mode == KktMode::Write ? u"ВНИМАНИЕ!\r\nНе удалось записать параметр "_s
                                   : u"ВНИМАНИЕ!\r\nНе удалось прочитать параметр "_s) +
           parameter->messageName.toString() + u'!';
}

} // namespace GsmTransferPlan
