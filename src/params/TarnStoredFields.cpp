// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TarnStoredFields.h"

#include "link/KktLink.h"
#include "params/FontFlags.h"
#include "params/GoodsFields.h"
#include "params/GroupCodes.h"
#include "params/StringGridModel.h"
#include "params/TarnTransferPlan.h"

using namespace Qt::Literals::StringLiterals;
using namespace TarnTransferPlan;

namespace TarnStoredFields {

namespace {

// The flag becomes the code of a single character, not a printed number: a flag of 1 gives the
// character U+0001, not the digit 1. fontAsRead turns it back.
QString fontFlag(const StringGridModel& cells, int column, int gridRow)
{
    return QString(QChar(char16_t(FontFlags::FontFlag(cells.Cells(column, gridRow)))));
}

// A number that does not convert is never sent: it stands as it is, so it
// differs from anything the register holds.
QString orAsItStands(const std::optional<QString>& stored, const QString& cell)
{
    // If the conversion of 12a fails, the field reads ?12a.
    return stored.value_or(u"?"_s + cell);
}

void addGoodsItem(QList<Field>& fields, const StringGridModel& cells, int gridRow)
{
    const QString barcodeCell = cells.Cells(GoodsColumn::Barcode, gridRow);
    // An empty barcode counts as 0, so a cell left empty and one holding 0 do not differ.
    const QString barcode = barcodeCell.isEmpty() ? u"0"_s : barcodeCell;
    // Prices are compared as kopecks, so two ways of writing a price that give the same kopecks
    // match.
    const QString kopecks = GoodsFields::PriceToKopecks(cells.Cells(GoodsColumn::Price, gridRow));
    fields.append({GoodsColumn::Name, KktStoredForm::GoodsName(cells.Cells(GoodsColumn::Name, gridRow))});
    fields.append({GoodsColumn::Font, fontFlag(cells, GoodsColumn::Font, gridRow)});
    fields.append({GoodsColumn::Barcode, orAsItStands(KktStoredForm::Barcode(barcode), barcode)});
    fields.append({GoodsColumn::Price, orAsItStands(KktStoredForm::Price(kopecks), kopecks)});
    fields.append({GoodsColumn::Department,
                   QString::number(GoodsFields::DepartmentByte(
                       cells.Cells(GoodsColumn::Department, gridRow)))});
}

// Each digit group of the code under the column it comes from; a group without
// a code sends none, which reads as empty.
void addGroupCode(QList<Field>& fields, const StringGridModel& cells, int gridRow)
{
    // A code of 0512 would be split into 05, 1 and 2. Without a code all three fields are empty
    // strings, but they are still appended, so the list has the same columns either way.
    const QString code = GroupCodes::BuildGroupCode({cells.Cells(GroupColumn::Feature, gridRow),
                                                     cells.Cells(GroupColumn::Vat, gridRow),
                                                     cells.Cells(GroupColumn::Taxation, gridRow)})
                             .value_or(QString());
    fields.append({GroupColumn::Feature, code.left(2)});
    fields.append({GroupColumn::Vat, code.mid(2, 1)});
    fields.append({GroupColumn::Taxation, code.mid(3, 1)});
}

// One command's fields as the register stores them.
QList<Field> commandFields(const Command& command, const StringGridModel& cells, int gridRow)
{
    QList<Field> fields;
    // The columns and their order depend on the command alone, not on the cell texts. Differences
    // relies on this when it compares two grids field by field.
    switch (command.Kind) {
    case Content::GoodsItem:
        addGoodsItem(fields, cells, gridRow);
        break;
    case Content::GroupCode:
        addGroupCode(fields, cells, gridRow);
        break;
    case Content::Text:
        // The text goes first and the font last; asRead takes the last field for the font.
        fields.append(
            {command.TextColumn, KktStoredForm::Text(cells.Cells(command.TextColumn, gridRow))});
        if (command.FontColumn != NoFont)
            fields.append({command.FontColumn, fontFlag(cells, command.FontColumn, gridRow)});
        break;
    }
    return fields;
}

QString fontAsRead(const QString& flag)
{
    // front() needs a character to be there, and fontFlag supplies exactly one.
    return FontFlags::FontText(quint8(flag.front().unicode()));
}

// The cells a read of one command's stored fields fills: the read's own
// conversions of what the register hands back.
QList<Field> asRead(const Command& command, QList<Field> fields)
{
    switch (command.Kind) {
    case Content::GoodsItem:
        // Name, barcode and department stay in their stored form. A price that does not convert
        // back is shown as empty.
        for (Field& field : fields) {
            if (field.Column == GoodsColumn::Font)
                field.Value = fontAsRead(field.Value);
            else if (field.Column == GoodsColumn::Price)
                field.Value = GoodsFields::KopecksToPrice(field.Value).value_or(QString());
        }
        break;
    case Content::GroupCode: {
        // The three fields are the pieces of one code, read as a whole.
        QString code;
        // Joining relies on the order in which addGroupCode appended the pieces: 05, 1 and 2
        // become 0512 again.
        for (const Field& field : std::as_const(fields))
            code += field.Value;
        const GroupCodes::GroupCells group = GroupCodes::ParseGroupCode(code);
        // The new list keeps the columns in the same order, so its positions still match those of
        // the stored fields.
        fields = {{GroupColumn::Feature, group.Feature},
                  {GroupColumn::Vat, group.Vat},
                  {GroupColumn::Taxation, group.Taxation}};
        break;
    }
    case Content::Text:
        // Without a font column the last field is the text itself, which must not be converted.
        if (command.FontColumn != NoFont)
            fields.back().Value = fontAsRead(fields.back().Value);
        break;
    }
    return fields;
}

} // namespace

QList<Field> Fields(TarnGrid grid, const StringGridModel& cells, int gridRow)
{
    QList<Field> fields;
    // A row may take several commands; their fields follow one another in the order of the plan.
    for (const Command& command : Plan(grid).Commands)
        fields += commandFields(command, cells, gridRow);
    return fields;
}

// Both grids are brought to the stored form and compared there, so a difference that the
// conversion removes is not reported. Only the rows from to to are looked at, both included, and
// from above to gives an empty result.
std::vector<TransferVerification::Difference> Differences(TarnGrid grid,
                                                          const StringGridModel& written,
                                                          const StringGridModel& read, int from,
                                                          int to)
{
    std::vector<TransferVerification::Difference> differences;
    for (int gridRow = from; gridRow <= to; ++gridRow) {
        for (const Command& command : Plan(grid).Commands) {
            const QList<Field> meant = commandFields(command, written, gridRow);
            const QList<Field> held = commandFields(command, read, gridRow);
            // The conversion back to cell texts is needed for display only, so commands that match
            // skip it.
            if (meant == held)
                continue;
            const QList<Field> shown = asRead(command, meant);
            // The three lists come from one command, so position i is the same column in each.
            for (qsizetype i = 0; i < meant.size(); ++i) {
                const int column = meant[i].Column;
                // Only the differing columns are reported. The first text is what the written cell
                // should have read back as, not what was typed; the second is the read grid's cell
                // as it stands.
                if (meant[i] != held[i])
                    differences.push_back(
                        {gridRow, column, shown[i].Value, read.Cells(column, gridRow)});
            }
        }
    }
    return differences;
}

} // namespace TarnStoredFields
