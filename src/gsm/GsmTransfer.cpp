// SPDX-License-Identifier: GPL-3.0-or-later
#include "gsm/GsmTransfer.h"

#include "common/ProgressPercent.h"
#include "gsm/GsmParameter.h"
#include "gsm/GsmStoredValue.h"
#include "gsm/GsmTransferPlan.h"
#include "params/StringGridModel.h"

#include <QCoreApplication>
#include <numeric>
#include <span>

using namespace GsmTransferPlan;

// Moves the grid's values to or from the register and can check a write by reading it back. Run
// picks the range and hands each value to Exchange, which sends one command per piece; Verify uses
// the same loop on a scratch grid and lets Differences compare both grids in stored form. The
// tracker and port hold serve both, so Verify begins the tracker anew. The hold takes its port
// name from the stored connection, which must therefore stay declared before it.
GsmTransfer::GsmTransfer(KktLink& link, KktConnection connection, Progress progress)
    : m_link(link), m_connection(std::move(connection)), m_portHold(link, m_connection.PortName),
      m_progress(std::move(progress))
{
}

std::optional<GsmTransfer::Failure> GsmTransfer::Run(StringGridModel& grid, KktMode mode, int first,
                                                     std::optional<int> last)
{
    // Numbers count from 1 and the span from 0: first 3 and last 5 give offset 2 and 3 parameters.
    // The range must lie within the table, as subspan requires.
    const std::span<const GsmParameter> parameters =
        std::span(GsmParameters())
            .subspan(std::size_t(first - 1),
                     std::size_t(last.value_or(int(GsmParameters().size())) - first + 1));
    // Counted in pieces, since each costs one command; Advance below moves by the same unit.
    const int commands = std::accumulate(
        parameters.begin(), parameters.end(), 0,
        [](int sum, const GsmParameter& parameter) { return sum + parameter.pieces; });
    m_tracker.Begin(int(parameters.size()), commands);
    int done = 0;
    for (const GsmParameter& parameter : parameters) {
        // A stop carries Done as its result, so only the flag tells it from a failed command.
        if (m_tracker.StopRequested())
            return Failure{KktResult::Done, parameter.gridRow, true};
        QString value = grid.Cells(ValueColumn, parameter.gridRow);
        const quint8 result = Exchange(parameter, mode, value);
        if (result != KktResult::Done)
            return Failure{result, parameter.gridRow};
        // Edits made from here on are not in the register.
        if (mode == KktMode::Write)
            grid.ClearMarks(parameter.gridRow);
        m_progress(ProgressPercent(++done, int(parameters.size())));
        m_tracker.Advance(parameter.pieces, true);
        QCoreApplication::processEvents();
        // A value read reaches its cell once the window has been repainted.
        if (mode == KktMode::Read) {
            grid.SetCells(ValueColumn, parameter.gridRow, value);
            grid.ClearMarks(parameter.gridRow);
        }
    }
    return std::nullopt;
}

TransferVerification GsmTransfer::Verify(const StringGridModel& written, int first,
                                         std::optional<int> last)
{
    StringGridModel read(written.ColCount(), written.RowCount());
    TransferVerification verification;
    verification.ReadFailure = Run(read, KktMode::Read, first, last);
    if (verification.ReadFailure)
        return verification;
    // Parameters outside the range were not read: only those read can differ.
    const int lastRead = last.value_or(int(GsmParameters().size()));
    verification.Differences = Differences(written, read);
    std::erase_if(verification.Differences,
                  [first, lastRead](const TransferVerification::Difference& difference) {
                      // The row comes from the parameter table by way of Differences, so a
                      // parameter is found for it.
                      const int number = GsmParameterAtRow(difference.GridRow)->number;
                      return number < first || number > lastRead;
                  });
    return verification;
}

std::vector<TransferVerification::Difference>
GsmTransfer::Differences(const StringGridModel& written, const StringGridModel& read)
{
    std::vector<TransferVerification::Difference> differences;
    for (const GsmParameter& parameter : GsmParameters()) {
        const QString kept =
            GsmStoredValue(parameter, written.Cells(ValueColumn, parameter.gridRow));
        const QString readText = read.Cells(ValueColumn, parameter.gridRow);
        // The text read is converted too, so a change that storing makes to both texts alike is no
        // difference.
        if (GsmStoredValue(parameter, readText) != kept)
            differences.push_back({parameter.gridRow, ValueColumn, kept, readText});
    }
    return differences;
}

quint8 GsmTransfer::Exchange(const GsmParameter& parameter, KktMode mode, QString& value)
{
    // Copied before the clear, because value is both the source of a write and the place where the
    // pieces gather. In a read the copy is empty, and so is the text each command starts with.
    const QString written = mode == KktMode::Write ? value : QString();
    value.clear();
    for (int piece = 0; piece < parameter.pieces; ++piece) {
        QString text = PieceText(parameter, written, piece);
        quint8 attribute = Attribute;
        const quint8 result =
            m_link.ExchangeParam(m_connection, mode, Table, parameter.number, quint8(piece),
                                 attribute, text, parameter.convert);
        // value then holds only the pieces before the failed one; Run returns without putting it
        // in the grid.
        if (result != KktResult::Done)
            return result;
        value += text;
    }
    return KktResult::Done;
}
