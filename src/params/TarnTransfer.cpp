// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TarnTransfer.h"

#include "common/ProgressPercent.h"
#include "params/FontFlags.h"
#include "params/GoodsFields.h"
#include "params/GoodsSchema.h"
#include "params/GroupCodes.h"
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"
#include "params/TarnStoredFields.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;
using namespace TarnTransferPlan;

namespace {

// A cell or an answer that does not convert fails like a goods item number that
// does not: nothing goes on the line and nothing reaches a cell.
constexpr quint8 kDoesNotConvert = KktResult::BadNumber;

} // namespace

// Walks a tab's plan row by row and command by command, turning cells into register exchanges on a
// write and answers into cells on a read. Run picks one of four helpers by the command's kind and
// the mode; a helper's result other than Done ends the run. Verify sends Run over a scratch grid
// and leaves the comparing to TarnStoredFields. Text reads share m_attribute, which Run clears
// first. The port hold takes its name from m_connection, since the parameter has been moved from,
// so m_connection must stay declared before m_portHold.
TarnTransfer::TarnTransfer(KktLink& link, KktConnection connection, Progress progress)
    : m_link(link), m_connection(std::move(connection)), m_portHold(link, m_connection.PortName),
      m_progress(std::move(progress))
{
}

std::optional<TransferFailure> TarnTransfer::Run(TarnGrid grid, StringGridModel& cells,
                                                 KktMode mode, int from, int to)
{
    const TabPlan& tab = Plan(grid);
    // Progress counts commands, not rows: operator rows 2 to 4 with five commands each make 3 * 5
    // = 15 steps.
    const int total = (to - from + 1) * int(tab.Commands.size());
    int done = 0;
    // Without this the first read request would carry the attribute byte of an earlier run's last
    // answer.
    m_attribute = 0;
    m_tracker.Begin(to - from + 1, total);
    for (int gridRow = from; gridRow <= to; ++gridRow) {
        for (const Command& command : tab.Commands) {
            // Asked before each command, so the row named is one still unfinished. After a stop
            // halfway through a row, a run from that row sends its earlier commands again. A stop
            // asked for during the very last command finds no further check, and the run ends as
            // complete.
            if (m_tracker.StopRequested())
                return TransferFailure{KktResult::Done, gridRow, true};
            quint8 result = KktResult::Done;
            if (command.Kind == Content::GoodsItem)
                result = mode == KktMode::Write ? WriteGoodsItem(cells, gridRow)
                                                : ReadGoodsItem(cells, gridRow);
            else
                result = mode == KktMode::Write ? WriteText(tab, command, cells, gridRow)
                                                : ReadText(tab, command, cells, gridRow);
            if (result != KktResult::Done)
                return TransferFailure{result, gridRow};
            m_progress(ProgressPercent(++done, total));
            // Compares addresses, so command must stay a reference into the plan: a copy would
            // never match and no row would count as done.
            const bool rowDone = &command == &tab.Commands.back();
            // A row that breaks off halfway keeps its marks. In a verify this clears the scratch
            // grid's marks, not those of the written one.
            if (rowDone)
                cells.ClearMarks(gridRow);
            m_tracker.Advance(1, rowDone);
            // Handlers run here, between commands. Each write command reads its cells only when
            // its turn comes, so a cell changed by a handler goes out changed if its command is
            // still ahead.
            QCoreApplication::processEvents();
        }
    }
    return std::nullopt;
}

TransferVerification TarnTransfer::Verify(TarnGrid grid, const StringGridModel& written, int from,
                                          int to)
{
    // The same size as the written grid, so columns and rows mean the same in both when they are
    // compared.
    StringGridModel read(written.ColCount(), written.RowCount());
    TransferVerification verification;
    verification.ReadFailure = Run(grid, read, KktMode::Read, from, to);
    // Rows after a failure or a stop were never read; compared, their scratch cells would show up
    // as differences.
    if (verification.ReadFailure)
        return verification;
    verification.Differences = TarnStoredFields::Differences(grid, written, read, from, to);
    return verification;
}

quint8 TarnTransfer::WriteText(const TabPlan& tab, const Command& command,
                               const StringGridModel& cells, int gridRow)
{
    QString text;
    if (command.Kind == Content::GroupCode) {
        const std::optional<QString> code = GroupCodes::BuildGroupCode(
            {cells.Cells(GroupColumn::Feature, gridRow), cells.Cells(GroupColumn::Vat, gridRow),
             cells.Cells(GroupColumn::Taxation, gridRow)});
        if (!code)
            return kDoesNotConvert;
        text = *code;
    } else {
        text = cells.Cells(command.TextColumn, gridRow);
    }
    // A command without a font cell goes out as Narrow, and ReadText drops the attribute byte of
    // such a field.
    quint8 attribute = command.FontColumn == NoFont
                           ? FontFlags::Narrow
                           : FontFlags::FontFlag(cells.Cells(command.FontColumn, gridRow));
    const Address address = tab.AddressOf(gridRow, command.Field);
    return m_link.ExchangeParam(m_connection, KktMode::Write, tab.Table, address.Row, address.Field,
                                attribute, text, true);
}

// Cells change only after the exchange returned Done, so a failed read leaves them as they were.
quint8 TarnTransfer::ReadText(const TabPlan& tab, const Command& command, StringGridModel& cells,
                              int gridRow)
{
    QString text;
    const Address address = tab.AddressOf(gridRow, command.Field);
    // m_attribute goes both ways: it holds the previous answer's byte in the request and this
    // answer's byte afterwards, which the font cell below is filled from.
    const quint8 result = m_link.ExchangeParam(m_connection, KktMode::Read, tab.Table, address.Row,
                                               address.Field, m_attribute, text, true);
    if (result != KktResult::Done)
        return result;
    // One answer fills three cells here; the attribute byte is not shown.
    if (command.Kind == Content::GroupCode) {
        const GroupCodes::GroupCells group = GroupCodes::ParseGroupCode(text);
        cells.SetCells(GroupColumn::Feature, gridRow, group.Feature);
        cells.SetCells(GroupColumn::Vat, gridRow, group.Vat);
        cells.SetCells(GroupColumn::Taxation, gridRow, group.Taxation);
        return result;
    }
    cells.SetCells(command.TextColumn, gridRow, text);
    if (command.FontColumn != NoFont)
        cells.SetCells(command.FontColumn, gridRow, FontFlags::FontText(m_attribute));
    return result;
}

quint8 TarnTransfer::WriteGoodsItem(const StringGridModel& cells, int gridRow)
{
    TKktGoodsItem item;
    item.Number = quint16(gridRow);
    item.Font = FontFlags::FontFlag(cells.Cells(GoodsColumn::Font, gridRow));
    item.Name = cells.Cells(GoodsColumn::Name, gridRow);
    item.Barcode = cells.Cells(GoodsColumn::Barcode, gridRow);
    // The item always carries a barcode: an empty cell is sent as 0, which is why TarnWriteCheck
    // lets an empty one pass.
    if (item.Barcode.isEmpty())
        item.Barcode = u"0"_s;
    item.Price = GoodsFields::PriceToKopecks(cells.Cells(GoodsColumn::Price, gridRow));
    item.Department = GoodsFields::DepartmentByte(cells.Cells(GoodsColumn::Department, gridRow));
    return m_link.ExchangeGoodsItem(m_connection, KktMode::Write, item);
}

quint8 TarnTransfer::ReadGoodsItem(StringGridModel& cells, int gridRow)
{
    TKktGoodsItem item;
    // Only the number is filled in for a read; the same item then brings back the answer.
    item.Number = quint16(gridRow);
    const quint8 result = m_link.ExchangeGoodsItem(m_connection, KktMode::Read, item);
    if (result != KktResult::Done)
        return result;
    // The register names the row; one outside the goods rows, or a price beyond
    // what the price cell can come from, writes nothing.
    const std::optional<QString> price = GoodsFields::KopecksToPrice(item.Price);
    if (item.Number < 1 || item.Number > GoodsSchema::kItemCount || !price)
        return kDoesNotConvert;
    // The cells follow the number in the answer, not gridRow. All tests are behind us here, so the
    // row is filled whole or not at all.
    const int row = item.Number;
    cells.SetCells(GoodsColumn::Name, row, item.Name);
    cells.SetCells(GoodsColumn::Font, row, FontFlags::FontText(item.Font));
    cells.SetCells(GoodsColumn::Barcode, row, item.Barcode);
    cells.SetCells(GoodsColumn::Price, row, *price);
    cells.SetCells(GoodsColumn::Department, row, QString::number(item.Department));
    return result;
}
