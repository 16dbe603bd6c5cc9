// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TarnGridLayout.h"

#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"

#include <array>

namespace TarnGridLayout {

namespace {

// A text every data row starts with in one column.
struct DefaultCell
{
    // Numbered as in the model, with the label column as 0.
    int Column;
    // Only a view, so it has to point at text that lasts as long as the program.
    QStringView Text;
};

// The spans own nothing. LayoutOf can return them because they point at the constexpr tables of
// this namespace, which live as long as the program.
struct GridLayout
{
    std::span<const Column> Columns;
    // Leaves out the heading row, which RowCount adds.
    int DataRows;
    std::span<const QStringView> RowLabels; // empty: rows are numbered
    std::span<const DefaultCell> Defaults;
};

// An entry's place is its column number. TarnEditRules counts on texts in 1, 3 and 5 with fonts in
// 2, 4 and 6, so a column inserted here has to be matched there and in the defaults.
constexpr std::array<Column, 9> kOperColumns = {{
    {u"Опер. №", 55},
    {u"Должность", 160},
    {u"Шрифт", 65},
    {u"Фамилия (строка 1)", 160},
    {u"Шрифт", 65},
    {u"Фамилия (строка 2)", 160},
    {u"Шрифт", 65},
    {u"Пароль", 75},
    {u"ИНН кассира", 80},
}};
constexpr std::array<DefaultCell, 3> kOperDefaults = {{
    {2, ValueLists::NarrowFont},
    {4, ValueLists::NarrowFont},
    {6, ValueLists::NarrowFont},
}};

// The order must follow GoodsSchema::GridColumn, whose values index the cells. More entries than
// Count do not compile, but fewer would leave a column with no heading and width 0.
constexpr std::array<Column, GoodsSchema::GridColumn::Count> kGoodsColumns = {{
    {u"Код товара", 82},
    {u"Наименование", 500},
    {u"Тип шрифта", 100},
    {u"Штрих-код", 155},
    {u"Цена за единицу", 155},
    {u"Отдел/Услуга", 200},
}};
constexpr std::array<DefaultCell, 1> kGoodsDefaults = {{
    {GoodsSchema::GridColumn::Font, ValueLists::NarrowFont},
}};

// The hidden column has to stay last: TarnEditRules::ColumnAfterChoice moves the selection there
// after a choice from the feature, VAT or taxation list.
constexpr std::array<Column, 7> kGroupsColumns = {{
    {u"№", 35},
    {u"Наименование отдела/услуги ", 250},
    {u"Шрифт", 85},
    {u"Признак предмета расчета", 290},
    {u"Номер налога", 180},
    {u"Система налогооблажения", 175},
    {u"", HiddenWidth},
}};
// Apart from the font, each column starts with the first entry of its list.
constexpr std::array<DefaultCell, 4> kGroupsDefaults = {{
    {2, ValueLists::NarrowFont},
    {3, ValueLists::CalcFeatures[0]},
    {4, ValueLists::VatRates[0]},
    {5, ValueLists::TaxSystems[0]},
}};

constexpr std::array<Column, 3> kClicheColumns = {{
    {u"Строка №", 250},
    {u"Наименование", 400},
    {u"Шрифт", 150},
}};
// The label at index i belongs to row i + 1, and the number of labels sets the number of data
// rows: 21 labels make 22 rows with the heading. The leading numbers are part of the text, so a
// label inserted in the middle means renumbering those after it.
constexpr std::array<QStringView, 21> kClicheLabels = {
    u"1.     Имя пользователя #1",
    u"2.     Имя пользователя #2",
    u"3.     Имя пользователя #3",
    u"4.     Имя пользователя #4",
    u"5.     Имя пользователя #5",
    u"6.     Адрес расчетов #1",
    u"7.     Адрес расчетов #2",
    u"8.     Адрес расчетов #3",
    u"9.     Адрес расчетов #4",
    u"10.    Адрес расчетов #5",
    u"11.   Место расчетов #1",
    u"12.   Место расчетов #2",
    u"13.   Место расчетов #3",
    u"14.   Место расчетов #4",
    u"15.   Реклама #1",
    u"16.   Наименование ОФД #1",
    u"17.   Наименование ОФД #2",
    u"18.   Сайт налогового органа #1",
    u"19.   Сайт налогового органа #2",
    u"20.   Электронная почта отправителя #1",
    u"21.   Электронная почта отправителя #2",
};

constexpr std::array<Column, 3> kAgentsColumns = {{
    {u"Параметр", 350},
    {u"Значение", 250},
    {u"Шрифт", 150},
}};
// The INN label has to stay fifth, because TarnEditRules finds that row by its number, 5.
constexpr std::array<QStringView, 12> kAgentsLabels = {
    u"1.  Телефон поставщика",
    u"2.  Телефон платежного агента",
    u"3.  Телефон оператора по приему платежей",
    u"4.  Телефон оператора перевода",
    u"5.  ИНН оператора перевода",
    u"6.  Адрес оператора перевода (строка #1)",
    u"7.  Адрес оператора перевода (строка #2)",
    u"8.  Адрес оператора перевода (строка #3)",
    u"9.  Адрес оператора перевода (строка #4)",
    u"10. Наименование оператора перевода (строка #1)",
    u"11. Наименование оператора перевода (строка #2)",
    u"12. Операция платежного агента",
};

// Cliche and agent rows carry only the font default.
constexpr std::array<DefaultCell, 1> kFontInColumn2 = {{
    {2, ValueLists::NarrowFont},
}};

// The one place that ties a grid to its tables; Columns, RowCount and Fill all read it, so they
// agree on the sizes.
GridLayout LayoutOf(TarnGrid grid)
{
    switch (grid) {
    case TarnGrid::Oper:
        return {kOperColumns, 6, {}, kOperDefaults};
    case TarnGrid::Goods:
        return {kGoodsColumns, GoodsSchema::kItemCount, {}, kGoodsDefaults};
    case TarnGrid::Groups:
        return {kGroupsColumns, 8, {}, kGroupsDefaults};
    case TarnGrid::Cliche:
        return {kClicheColumns, int(kClicheLabels.size()), kClicheLabels, kFontInColumn2};
    case TarnGrid::Agents:
        return {kAgentsColumns, int(kAgentsLabels.size()), kAgentsLabels, kFontInColumn2};
    }
    // Each enumerator returns above. A new one needs its own case, since reaching this point is
    // undefined behaviour in a release build.
    Q_UNREACHABLE();
    return {};
}

} // namespace

std::span<const Column> Columns(TarnGrid grid)
{
    return LayoutOf(grid).Columns;
}

int RowCount(TarnGrid grid)
{
    return LayoutOf(grid).DataRows + 1;
}

// Writes the headings, column 0 and the default columns only, so texts in other columns stay. Each
// changed cell is told to the views separately unless the caller holds a GatheredChanges, which
// counts for a grid as long as the goods one.
void Fill(TarnGrid grid, StringGridModel& cells)
{
    const GridLayout layout = LayoutOf(grid);
    // The model is not resized here; it must already have the grid's size.
    Q_ASSERT(cells.ColCount() == int(layout.Columns.size()) &&
             cells.RowCount() == layout.DataRows + 1);
    for (int column = 0; column < int(layout.Columns.size()); ++column)
        cells.SetCells(column, 0, layout.Columns[column].Heading.toString());
    // One QString per default, shared by every row that holds it.
    QList<QString> defaults;
    for (const DefaultCell& cell : layout.Defaults)
        defaults.append(cell.Text.toString());
    for (int row = 1; row <= layout.DataRows; ++row) {
        // Row 3 gets the text 3 in a numbered grid and RowLabels[2] in a labelled one.
        cells.SetCells(0, row,
                       layout.RowLabels.empty() ? QString::number(row)
                                                : layout.RowLabels[row - 1].toString());
        // The list of strings was filled in the order of layout.Defaults, so index i means the
        // same default in both.
        for (qsizetype i = 0; i < defaults.size(); ++i)
            cells.SetCells(layout.Defaults[i].Column, row, defaults[i]);
    }
}

} // namespace TarnGridLayout
