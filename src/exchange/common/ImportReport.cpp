// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/common/ImportReport.h"

#include "params/GoodsFields.h"
#include "params/GoodsSchema.h"
#include "params/KeyRule.h"
#include "params/StringGridModel.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty text gives false, so both callers deal with an empty cell before they ask.
bool isAsciiDigits(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool barcodeConverts(QStringView barcode)
{
    if (barcode.isEmpty())
        return true;
    bool isNumber = false;
    const quint64 value = barcode.toULongLong(&isNumber);
    // The conversion alone would also take a plus sign or surrounding blanks, so plain digits are
    // demanded as well. Digits beyond 64 bits leave isNumber false.
    return isAsciiDigits(barcode) && isNumber && value <= GoodsSchema::kMaxBarcode;
}

bool departmentConverts(QStringView department)
{
    if (department.isEmpty())
        return true;
    bool isNumber = false;
    const int value = department.toInt(&isNumber);
    // The digit check already refuses a minus sign, so only the upper bound needs comparing.
    return isAsciiDigits(department) && isNumber && value <= GoodsSchema::kMaxDepartment;
}

QString quoted(QStringView text)
{
    return u'«' + text.toString() + u'»';
}

} // namespace

// Reads the item back from the grid, so all its cells must be set before the call. One item can
// add up to three lines: name, barcode and department.
void ImportReport::CheckItem(const StringGridModel& goods, int item, int line)
{
    using namespace GoodsSchema;
    const QString name = goods.Cells(GridColumn::Name, item);
    // The limit comes from the item's own font, so the same name can pass in one font and be
    // reported in another.
    const int nameLimit = KeyRule::FontText(goods.Cells(GridColumn::Font, item)).Limit();
    if (name.size() > nameLimit)
        add(item, line,
            u"наименование длиннее %1 знаков, в ККТ уйдёт %2"_s.arg(nameLimit).arg(
                quoted(QStringView(name).first(nameLimit))));
    const QString barcode = goods.Cells(GridColumn::Barcode, item);
    if (!barcodeConverts(barcode))
        add(item, line, u"штрих-код %1 не число, в ККТ не запишется"_s.arg(quoted(barcode)));
    const QString department = goods.Cells(GridColumn::Department, item);
    if (!departmentConverts(department)) {
        // A number beyond the department's byte stops the write; any other text
        // goes as the byte it reads as.
        const QString outcome =
            GoodsFields::RefusedDepartment(department)
                ? u"запись в ККТ его не примет"_s
                : u"в ККТ уйдёт "_s + QString::number(GoodsFields::DepartmentByte(department));
        // One arg call fills in all three texts at once, so a "%2" inside the quoted cell is not
        // taken for a placeholder.
        add(item, line,
            u"отдел %1 не число от 0 до %2, %3"_s.arg(quoted(department),
                                                      QString::number(kMaxDepartment), outcome));
    }
}

void ImportReport::PriceReplaced(int item, int line, QStringView priceCell)
{
    add(item, line, u"цена %1 не число, записана 0.00"_s.arg(quoted(priceCell)));
}

void ImportReport::PriceFormulaWithoutResult(int item, int line)
{
    add(item, line, u"формула без сохранённого значения, записано 0.00"_s);
}

void ImportReport::TextCut(int item, int line, QStringView column, qsizetype keptCharacters)
{
    add(item, line,
        u"%1 длиннее %2 знаков, обрезано"_s.arg(column.toString()).arg(keptCharacters));
}

void ImportReport::Note(const QString& text)
{
    m_notes.append(text);
}

QList<QString> ImportReport::Lines() const
{
    // Notes come first and do not count towards the limit on item lines.
    QList<QString> lines = m_notes + m_lines;
    // With 13 reported values, ten lines are shown and the closing line says 3 more.
    if (m_count > m_lines.size())
        lines.append(u"и ещё %1"_s.arg(m_count - m_lines.size()));
    return lines;
}

void ImportReport::add(int item, int line, const QString& what)
{
    // Counted even when the line itself is not kept, because Lines() works out the rest from this
    // number.
    ++m_count;
    // The free text goes in last; put in earlier, a "%3" from a cell would be replaced by a later
    // argument.
    if (m_lines.size() < kShownLines)
        m_lines.append(u"товар %1 (строка %2): %3"_s.arg(item).arg(line).arg(what));
}
