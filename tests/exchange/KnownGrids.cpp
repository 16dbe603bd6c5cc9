// SPDX-License-Identifier: GPL-3.0-or-later
#include "KnownGrids.h"

#include "params/ValueLists.h"

using namespace Qt::Literals::StringLiterals;

// Builds grids in a known state for the exchange tests and converts their rows to lists for
// comparison. The constructor numbers the rows of five grids and sets their starting fonts and
// list items; FillKnown then overwrites chosen cells, and what it does not name stays as
// constructed. Grids passes all six on for gathering into a record or for showing one. Row 0 and
// column 0 hold no data, so SetRow and Row start at column 1, while Snapshot takes in the whole
// grid.
KnownGrids::KnownGrids()
{
    const QString narrow = ValueLists::NarrowFont.toString();
    for (StringGridModel* grid : {&sgOper, &SGBase, &sgUsl, &sgKl, &sgAgents}) {
        for (int row = 1; row < grid->RowCount(); ++row)
            grid->SetCells(0, row, QString::number(row));
    }
    for (int row = 1; row < sgOper.RowCount(); ++row) {
        for (int column : {2, 4, 6})
            sgOper.SetCells(column, row, narrow);
    }
    for (int row = 1; row < SGBase.RowCount(); ++row)
        SGBase.SetCells(2, row, narrow);
    for (int row = 1; row < sgUsl.RowCount(); ++row) {
        sgUsl.SetCells(2, row, narrow);
        sgUsl.SetCells(3, row, ValueLists::CalcFeatures[0].toString());
        sgUsl.SetCells(4, row, ValueLists::VatRates[0].toString());
        sgUsl.SetCells(5, row, ValueLists::TaxSystems[0].toString());
    }
    for (StringGridModel* grid : {&sgKl, &sgAgents}) {
        for (int row = 1; row < grid->RowCount(); ++row)
            grid->SetCells(2, row, narrow);
    }
}

void KnownGrids::FillKnown()
{
    // Seven texts for rows 1 to 7, the last row of sgGsm; the configuration file carries only the
    // first six.
    const QList<QString> gsm = {u"10.0.0.1"_s, u"ofd.example.ru"_s,  u"7777"_s,
                                u"1234"_s,     u"internet.mts.ru"_s, u"mts"_s,
                                u"пароль7"_s};
    for (int row = 1; row <= gsm.size(); ++row)
        sgGsm.SetCells(1, row, gsm[row - 1]);

    SetRow(sgOper, 1,
           {u"Старший кассир"_s, u"Широкий"_s, u"Иванова"_s, u"Узкий"_s, u"Мария"_s, u"Широкий"_s,
            u"123456"_s, u"771234567890"_s});
    // Row 6 gets just these two cells, so its fonts stay as the constructor set them.
    sgOper.SetCells(1, 6, u"Администратор"_s);
    sgOper.SetCells(7, 6, u"000000"_s);

    SetRow(SGBase, 1,
           {u"Хлеб «Бородинский»"_s, u"Узкий"_s, u"4600000000017"_s, u"25.50"_s, u"1"_s});
    SetRow(SGBase, 2, {u"Молоко 3,2% 1л"_s, u"Широкий"_s, u"46000001"_s, QString(), u"2"_s});
    SetRow(SGBase, 3, {u"  Сыр  "_s, u"Узкий"_s, QString(), u"0.00"_s, QString()});
    // Row 6000 is the last of the 6001 rows, which shows whether a transfer reaches the end of the
    // grid.
    SetRow(SGBase, 6000,
           {u"Последний товар"_s, u"Широкий"_s, u"2900000000012"_s, u"1000"_s, u"8"_s});

    // Items [1] differ from the constructor's [0], so a default cannot pass for a transferred
    // value.
    SetRow(sgUsl, 1,
           {u"Продукты"_s, u"Широкий"_s, ValueLists::CalcFeatures[1].toString(),
            ValueLists::VatRates[1].toString(), ValueLists::TaxSystems[1].toString()});

    SetRow(sgKl, 1, {u"ООО «Ромашка»"_s, u"Широкий"_s});
    SetRow(sgKl, 21, {u"shop@example.ru"_s, u"Узкий"_s});

    SetRow(sgAgents, 1, {u"+79001234567"_s, u"Узкий"_s});
    SetRow(sgAgents, 5, {u"7701234567"_s, u"Широкий"_s});
    SetRow(sgAgents, 12, {u"Операция агента"_s, u"Широкий"_s});
}

ConfigGrids KnownGrids::Grids()
{
    return {sgGsm, sgOper, SGBase, sgUsl, sgKl, sgAgents};
}

QList<QString> Snapshot(const StringGridModel& grid)
{
    QList<QString> cells;
    cells.reserve(qsizetype(grid.ColCount()) * grid.RowCount());
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColCount(); ++column)
            cells.append(grid.Cells(column, row));
    }
    return cells;
}

// Cells beyond the end of texts keep their content: two texts in sgUsl change columns 1 and 2 and
// leave 3 to 6.
void SetRow(StringGridModel& grid, int row, const QList<QString>& texts)
{
    for (int column = 1; column <= texts.size(); ++column)
        grid.SetCells(column, row, texts[column - 1]);
}

// The list has ColCount() - 1 texts, empty ones included, so a row of sgAgents gives two.
QList<QString> Row(const StringGridModel& grid, int row)
{
    QList<QString> texts;
    for (int column = 1; column < grid.ColCount(); ++column)
        texts.append(grid.Cells(column, row));
    return texts;
}
