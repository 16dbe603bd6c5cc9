#include "gsm/GsmTransfer.h"

#include "common/ProgressPercent.h"
#include "gsm/GsmParameter.h"
#include "gsm/GsmTransferPlan.h"
#include "params/StringGridModel.h"

#include <QCoreApplication>

using namespace GsmTransferPlan;

GsmTransfer::GsmTransfer(KktLink& link, KktConnection connection, Progress progress)
    : m_link(link), m_connection(std::move(connection)), m_progress(std::move(progress))
{
}

std::optional<GsmTransfer::Failure> GsmTransfer::Run(StringGridModel& grid, KktMode mode)
{
    const auto& parameters = GsmParameters();
    int done = 0;
    for (const GsmParameter& parameter : parameters) {
        QString value = grid.Cells(ValueColumn, parameter.gridRow);
        const quint8 result = Exchange(parameter, mode, value);
        if (result != KktResult::Done)
            return Failure{result, parameter.gridRow};
        m_progress(ProgressPercent(++done, int(parameters.size())));
        QCoreApplication::processEvents();
        // A value read reaches its cell once the window has been repainted.
        if (mode == KktMode::Read)
            grid.SetCells(ValueColumn, parameter.gridRow, value);
    }
    return std::nullopt;
}

quint8 GsmTransfer::Exchange(const GsmParameter& parameter, KktMode mode, QString& value)
{
    const KktLink::SecretScope secret(m_link, GsmParameterIsSecret(parameter.number));
    const QString written = mode == KktMode::Write ? value : QString();
    value.clear();
    for (int piece = 0; piece < parameter.pieces; ++piece) {
        QString text = PieceText(parameter, written, piece);
        quint8 attribute = Attribute;
        const quint8 result =
            m_link.ExchangeParam(m_connection, mode, Table, parameter.number, quint8(piece),
                                 attribute, text, parameter.convert);
        if (result != KktResult::Done)
            return result;
        value += text;
    }
    return KktResult::Done;
}
