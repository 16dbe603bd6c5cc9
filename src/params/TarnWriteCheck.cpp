// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TarnWriteCheck.h"

#include "link/KktLink.h"
#include "params/GoodsFields.h"
#include "params/GoodsSchema.h"
#include "params/GroupCodes.h"
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"
#include "params/TarnTransferPlan.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace TarnTransferPlan;

namespace TarnWriteCheck {

namespace {

// Judges the cells of a range before a write, walking the same plan as the transfer so that they
// are checked in the order they would be sent. FirstFault hands each command to CommandFault,
// which picks the check by the command's kind; a check returns nothing for a good cell or a Fault
// worded by FaultAt, and the first fault ends the walk. Message then words it like a failed write.
// The barcode check tests against GoodsSchema's limit, so that limit has to equal the link's.
static_assert(GoodsSchema::kMaxBarcode == KktField::MaxBarcode,
              "the goods barcode is the register's barcode field");

// column indexes the tab's column list directly, so it must be one of that grid's columns.
std::optional<Fault> FaultAt(TarnGrid grid, int column, int row, const QString& problem)
{
    const QString heading = TarnGridLayout::Columns(grid)[column].Heading.trimmed().toString();
    return Fault{column, row, u"\""_s + heading + u"\" - "_s + problem + u'.'};
}

// A text of exactly TextLength passes. The size is QString's, in UTF-16 units.
std::optional<Fault> TextFault(TarnGrid grid, const StringGridModel& cells, int column, int row)
{
    if (cells.Cells(column, row).size() <= KktField::TextLength)
        return std::nullopt;
    return FaultAt(grid, column, row, u"текст длиннее %1 знаков"_s.arg(KktField::TextLength));
}

std::optional<Fault> BarcodeFault(const StringGridModel& cells, int row)
{
    const QString barcode = cells.Cells(GoodsColumn::Barcode, row);
    // The conversion alone is too lenient: it ignores spaces around a number, so " 12 " would pass
    // as 12.
    const bool digits = std::ranges::all_of(
        barcode, [](QChar character) { return character >= u'0' && character <= u'9'; });
    // A run of digits too long for 64 bits makes the conversion fail, so it is refused rather than
    // wrapped to a smaller number. An empty cell fails to convert too and is let through by its
    // own test.
    bool isNumber = false;
    const quint64 value = barcode.toULongLong(&isNumber, 10);
    if (barcode.isEmpty() || (digits && isNumber && value <= GoodsSchema::kMaxBarcode))
        return std::nullopt;
    return FaultAt(TarnGrid::Goods, GoodsColumn::Barcode, row,
                   u"не число от 0 до %1"_s.arg(GoodsSchema::kMaxBarcode));
}

std::optional<Fault> PriceFault(const StringGridModel& cells, int row)
{
    // Converted by the function the write uses, so the limits apply to the kopecks that would be
    // sent.
    const QString kopecks = GoodsFields::PriceToKopecks(cells.Cells(GoodsColumn::Price, row));
    bool isNumber = false;
    const qint64 value = kopecks.toLongLong(&isNumber, 10);
    QString problem;
    // This test comes first because a failed conversion yields 0, which the range tests would
    // accept. The upper limit is shown as a price, not in kopecks; it must itself convert back, as
    // the result is dereferenced unchecked.
    if (!isNumber)
        problem = u"не число"_s;
    else if (value < 0)
        problem = u"меньше нуля"_s;
    else if (value > GoodsSchema::kMaxPriceKopecks)
        problem = u"больше "_s +
                  *GoodsFields::KopecksToPrice(QString::number(GoodsSchema::kMaxPriceKopecks));
    else
        return std::nullopt;
    return FaultAt(TarnGrid::Goods, GoodsColumn::Price, row, problem);
}

// A department beyond the register's one byte would be cut to its low byte.
std::optional<Fault> DepartmentFault(const StringGridModel& cells, int row)
{
    // Holds a value only when the department is refused; its sign then picks the wording.
    const std::optional<qint64> value =
        GoodsFields::RefusedDepartment(cells.Cells(GoodsColumn::Department, row));
    if (!value)
        return std::nullopt;
    return FaultAt(TarnGrid::Goods, GoodsColumn::Department, row,
                   *value < 0 ? u"меньше нуля"_s : u"больше %1"_s.arg(GoodsSchema::kMaxDepartment));
}

std::optional<Fault> GoodsFault(const StringGridModel& cells, int row)
{
    if (auto fault = TextFault(TarnGrid::Goods, cells, GoodsColumn::Name, row))
        return fault;
    if (auto fault = BarcodeFault(cells, row))
        return fault;
    if (auto fault = PriceFault(cells, row))
        return fault;
    return DepartmentFault(cells, row);
}

// Builds the code just as WriteText does and drops it. The build does not tell which of the three
// cells it refused, so the fault is set on the feature column.
std::optional<Fault> GroupCodeFault(const StringGridModel& cells, int row)
{
    const GroupCodes::GroupCells group{cells.Cells(GroupColumn::Feature, row),
                                       cells.Cells(GroupColumn::Vat, row),
                                       cells.Cells(GroupColumn::Taxation, row)};
    if (GroupCodes::BuildGroupCode(group))
        return std::nullopt;
    return FaultAt(TarnGrid::Groups, GroupColumn::Feature, row, u"значение не из списка"_s);
}

std::optional<Fault> CommandFault(TarnGrid grid, const Command& command,
                                  const StringGridModel& cells, int row)
{
    // There is no default, so a compiler that warns about unhandled enumerators can point out a
    // new kind of content here.
    switch (command.Kind) {
    case Content::Text:
        return TextFault(grid, cells, command.TextColumn, row);
    case Content::GroupCode:
        return GroupCodeFault(cells, row);
    case Content::GoodsItem:
        return GoodsFault(cells, row);
    }
    return std::nullopt;
}

} // namespace

std::optional<Fault> FirstFault(TarnGrid grid, const StringGridModel& cells, int from, int to)
{
    for (int row = from; row <= to; ++row) {
        for (const Command& command : Plan(grid).Commands) {
            if (auto fault = CommandFault(grid, command, cells, row))
                return fault;
        }
    }
    return std::nullopt;
}

// BadNumber is also the code WriteText returns for a group code that cannot be built, so both read
// alike to the user.
QString Message(TarnGrid grid, const Fault& fault)
{
    return FailureMessage(grid, KktMode::Write, KktResult::BadNumber, fault.Row) + u"\r\n"_s +
           fault.Reason;
}

} // namespace TarnWriteCheck
