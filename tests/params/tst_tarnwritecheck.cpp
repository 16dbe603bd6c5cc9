// SPDX-License-Identifier: GPL-3.0-or-later
// Before a write sends anything, every row of its range is held to what the
// register stores and gives back: which cell is at fault first, and what the
// write says of it. The write button itself is tested against the register
// emulator with the other transfers.
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"
#include "params/TarnWriteCheck.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Message() puts the row number straight after this text, so it ends in a space.
const QString kGoods = u"Внимание!\r\nОшибка (5) при записи базы. Товар номер "_s;
// One letter over the 24 that kTooLong names, so it's the shortest text that must be refused.
const QString kLongText = QString(25, u'Ж');
// Starts with the quote that closes the cell's title: each case supplies the opening quote and the
// title in front of it.
const QString kTooLong = u"\" - текст длиннее 24 знаков."_s;
// The bound is 2^48 - 1, the largest number that fits in 48 bits.
const QString kBadBarcode = u"\"Штрих-код\" - не число от 0 до 281474976710655."_s;

// Builds the whole expected text. For goods row 3 the head is followed by "3 !", a line break and
// the reason, so a wrong row number fails the comparison just as a wrong reason does.
QString Message(const QString& head, int row, const QString& reason)
{
    return head + QString::number(row) + u" !\r\n"_s + reason;
}

// A cell and the text put into it.
struct CellText
{
    // Column comes before row, the order SetCells() takes them in. {4, 3, ...} is column 4 of row
    // 3.
    int Column;
    int Row;
    QString Text;
};

} // namespace

// Has to stand at global scope, outside the unnamed namespace, because it specialises a Qt
// template.
Q_DECLARE_METATYPE(CellText)

class TestTarnWriteCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with firstFault() by the _data suffix and runs the test once for each row
    // added here.
    void firstFault_data();
    void firstFault();
};

void TestTarnWriteCheck::firstFault_data()
{
    // The names and types must match the QFETCH lines in firstFault(), and each row streams its
    // values in this order.
    QTest::addColumn<int>("grid");
    QTest::addColumn<QList<CellText>>("cells");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message"); // empty: the range may be written

    const int goods = int(TarnGrid::Goods);
    QTest::newRow("new grid") << goods << QList<CellText>() << 1 << 6000 << QString();
    // Upper limits that still pass: 24 letters, 2^48 - 1, 255, and 21474836.47, which is 2^31 - 1
    // hundredths. Leading zeros, a third decimal, an empty price and a department given as text
    // pass too.
    QTest::newRow("what the register holds at most")
        << goods << QList<CellText>{{1, 1, QString(24, u'Ж')}, {3, 1, u"281474976710655"_s},
                                    {4, 1, u"21474836.47"_s},  {3, 2, u"0046"_s},
                                    {4, 2, u"12.345"_s},       {4, 3, QString()},
                                    {5, 3, u"255"_s},          {5, 2, u"Отдел 9"_s}}
        << 1 << 3 << QString();
    QTest::newRow("negative price") << goods << QList<CellText>{{4, 3, u"-10.00"_s}} << 1 << 5
                                    << Message(kGoods, 3, u"\"Цена за единицу\" - меньше нуля."_s);
    // One hundredth over the limit, in the last row of the range: the end row is checked as well.
    QTest::newRow("price beyond a read")
        << goods << QList<CellText>{{4, 6000, u"21474836.48"_s}} << 5000 << 6000
        << Message(kGoods, 6000, u"\"Цена за единицу\" - больше 21474836.47."_s);
    // Many number parsers read 1e5 as 100000; here the exponent form must count as no number.
    QTest::newRow("price no number") << goods << QList<CellText>{{4, 2, u"1e5"_s}} << 1 << 2
                                     << Message(kGoods, 2, u"\"Цена за единицу\" - не число."_s);
    QTest::newRow("department beyond a byte")
        << goods << QList<CellText>{{5, 3, u"256"_s}} << 1 << 3
        << Message(kGoods, 3, u"\"Отдел/Услуга\" - больше 255."_s);
    // A range of a single row, with from equal to to.
    QTest::newRow("negative department")
        << goods << QList<CellText>{{5, 6000, u"-8"_s}} << 6000 << 6000
        << Message(kGoods, 6000, u"\"Отдел/Услуга\" - меньше нуля."_s);
    // Both cells of row 2 are at fault and the price must win. It's listed first because
    // firstFault() expects the fault at the first cell of the list.
    QTest::newRow("department after the price")
        << goods << QList<CellText>{{4, 2, u"-1"_s}, {5, 2, u"300"_s}} << 1 << 2
        << Message(kGoods, 2, u"\"Цена за единицу\" - меньше нуля."_s);
    QTest::newRow("barcode with a letter") << goods << QList<CellText>{{3, 4, u"4600000000017X"_s}}
                                           << 4 << 4 << Message(kGoods, 4, kBadBarcode);
    QTest::newRow("barcode beyond 48 bits")
        << goods << QList<CellText>{{3, 4, u"281474976710656"_s}} << 1 << 4
        << Message(kGoods, 4, kBadBarcode);
    QTest::newRow("negative barcode")
        << goods << QList<CellText>{{3, 4, u"-1"_s}} << 1 << 4 << Message(kGoods, 4, kBadBarcode);
    QTest::newRow("name too long") << goods << QList<CellText>{{1, 2, kLongText}} << 1 << 2
                                   << Message(kGoods, 2, u"\"Наименование"_s + kTooLong);
    // Row 3 wins over row 4 although the fault in row 4 sits in a lower column; within row 3 the
    // barcode comes before the price.
    QTest::newRow("the row first, then the cell the command takes first")
        << goods << QList<CellText>{{3, 3, u"x"_s}, {4, 3, u"-1"_s}, {1, 4, kLongText}} << 1 << 4
        << Message(kGoods, 3, kBadBarcode);
    // The bad prices in rows 3 and 7 lie just either side of 4 to 6, so neither may be reported.
    QTest::newRow("a fault outside the range")
        << goods << QList<CellText>{{4, 3, u"-1"_s}, {4, 7, u"-1"_s}} << 4 << 6 << QString();

    const QString oper = u"Внимание!\r\nОшибка (5) при записи оператора с номером "_s;
    QTest::newRow("operator surname")
        << int(TarnGrid::Oper) << QList<CellText>{{5, 2, kLongText}} << 1 << 6
        << Message(oper, 2, u"\"Фамилия (строка 2)"_s + kTooLong);
    // All digits, so only the length can be at fault.
    QTest::newRow("operator INN") << int(TarnGrid::Oper)
                                  << QList<CellText>{{8, 6, QString(25, u'7')}} << 6 << 6
                                  << Message(oper, 6, u"\"ИНН кассира"_s + kTooLong);

    const QString group =
        u"Внимание!\r\nОшибка (5) при записи признака предмета расчета с номером "_s;
    QTest::newRow("feature outside the list")
        << int(TarnGrid::Groups) << QList<CellText>{{3, 2, u"12 - Другой признак"_s}} << 1 << 3
        << Message(group, 2, u"\"Признак предмета расчета\" - значение не из списка."_s);
    // Unlike an empty price, an empty feature is refused. Rows 1 to 7 must pass as Fill() leaves
    // them, or the fault would be found earlier.
    QTest::newRow("feature emptied by a read")
        << int(TarnGrid::Groups) << QList<CellText>{{3, 8, QString()}} << 1 << 8
        << Message(group, 8, u"\"Признак предмета расчета\" - значение не из списка."_s);
    QTest::newRow("VAT and taxation outside their lists go as 0 and 9")
        << int(TarnGrid::Groups)
        << QList<CellText>{{4, 1, u"НДС не облагается"_s}, {5, 1, u"7 - Другая"_s}} << 1 << 8
        << QString();
    // The name in column 1 is reported ahead of the empty feature in column 3 of the same row.
    QTest::newRow("group name") << int(TarnGrid::Groups)
                                << QList<CellText>{{1, 1, kLongText}, {3, 1, QString()}} << 1 << 1
                                << Message(group, 1, u"\"Наименование отдела/услуги"_s + kTooLong);
    QTest::newRow("cliche line")
        << int(TarnGrid::Cliche) << QList<CellText>{{1, 21, kLongText}} << 1 << 21
        << Message(u"Внимание!\r\nОшибка (5) при записи строки клише с номером "_s, 21,
                   u"\"Наименование"_s + kTooLong);
    QTest::newRow("agent parameter")
        << int(TarnGrid::Agents) << QList<CellText>{{1, 12, kLongText}} << 1 << 12
        << Message(u"Внимание!\r\nОшибка (5) при записи строки параметра агента с номером "_s, 12,
                   u"\"Значение"_s + kTooLong);
}

void TestTarnWriteCheck::firstFault()
{
    QFETCH(int, grid);
    QFETCH(QList<CellText>, cells);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, message);

    const auto tab = TarnGrid(grid);
    StringGridModel model(int(TarnGridLayout::Columns(tab).size()), TarnGridLayout::RowCount(tab));
    // Goes before the loop so that the case's own texts are laid over the filled grid and not the
    // other way round.
    TarnGridLayout::Fill(tab, model);
    for (const CellText& cell : cells)
        model.SetCells(cell.Column, cell.Row, cell.Text);

    const std::optional<TarnWriteCheck::Fault> fault =
        TarnWriteCheck::FirstFault(tab, model, from, to);
    // QCOMPARE leaves the function on a mismatch, so past the return below a fault is present and
    // a message was expected.
    QCOMPARE(fault.has_value(), !message.isEmpty());
    if (!fault)
        return;
    QCOMPARE(TarnWriteCheck::Message(tab, *fault), message);
    // The cell named is the first cell put in that holds the fault.
    const CellText& first = cells.first();
    // A case that expects a message therefore needs at least one cell, with the expected fault
    // first. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{fault->Column, fault->Row}), (QList<int>{first.Column, first.Row}));
}

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestTarnWriteCheck)
#include "tst_tarnwritecheck.moc"
