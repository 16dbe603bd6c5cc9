// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Windows1251.h"
#include "exchange/onec/OneCExchangeFile.h"
#include "exchange/sheets/SheetGoodsImport.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rows = QList<SheetGoodsRow>;

// One sheet row: C barcode, D name, E department, F price.
SheetGoodsRow sheetRow(const QString& barcode, const QString& name, const QString& department,
                       const QString& price)
{
    // Fills the structure by position, so the order here has to follow the order of its fields.
    return {barcode, name, department, price};
}

// Frames one item line of a 1C file: 0x02, the fields, 0x03 and a line end. The caller separates
// the fields by tabs, in the order item number, name, font, barcode, price, department.
QString oneCLine(const QString& fields)
{
    return u'\x02' + fields + u"\x03\r\n"_s;
}

} // namespace

// What an import replaced or what the register would cut, as the warning after
// the import lists it; the grid itself gets the values as before.
class TestImportReport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetRows_data();
    void sheetRows();
    void longReportIsCut();
    void oneCLines_data();
    void oneCLines();
};

void TestImportReport::sheetRows_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<QString>>("changes");

    const QString name24 = u"Наименование в 24 знака!"_s;
    // Guards the literal: the rows below need a name exactly at the limit of 24, where one
    // character more would have to be reported.
    QCOMPARE(name24.size(), 24);
    // Values at the edge that must pass without a word: a name of 24 characters, department 255
    // and barcode 281474976710655, which is 2^48 - 1. A decimal comma, a negative price and a
    // wholly empty row are silent too.
    QTest::newRow("clean rows and empty cells stay silent")
        << Rows{sheetRow(u"4600000000017"_s, name24, u"1"_s, u"25,5"_s), {},
                sheetRow(u"281474976710655"_s, u"Хлеб"_s, u"255"_s, u"0"_s),
                sheetRow(QString(), QString(), u"0"_s, u"-5"_s)}
        << QList<QString>();
    QTest::newRow("price that is no number")
        << Rows{{}, sheetRow(QString(), u"Хлеб"_s, u"1"_s, u"1,234.56"_s),
                sheetRow(QString(), u"Соль"_s, u"1"_s, u"#N/A"_s)}
        << QList<QString>{u"товар 2 (строка 3): цена «1,234.56» не число, записана 0.00"_s,
                          u"товар 3 (строка 4): цена «#N/A» не число, записана 0.00"_s};
    // Two outcomes are told apart: text that is no number reaches the register as 0, while a
    // number outside 0 to 255, such as 300 or -8, is refused when the goods are written to it.
    QTest::newRow("department that is no byte")
        << Rows{sheetRow(QString(), u"А"_s, u"Отдел 9"_s, u"1"_s),
                sheetRow(QString(), u"Б"_s, u"300"_s, u"1"_s),
                sheetRow(QString(), u"В"_s, u"-8"_s, u"1"_s)}
        << QList<QString>{
               u"товар 1 (строка 2): отдел «Отдел 9» не число от 0 до 255, в ККТ уйдёт 0"_s,
               u"товар 2 (строка 3): отдел «300» не число от 0 до 255, запись в ККТ его не примет"_s,
               u"товар 3 (строка 4): отдел «-8» не число от 0 до 255, запись в ККТ его не примет"_s};
    // With chained arg() calls a "%2" coming from the cell would itself be taken for a place
    // marker and be replaced by the next argument.
    QTest::newRow("a cell's text is quoted as it stands")
        << Rows{sheetRow(QString(), u"А"_s, u"%2"_s, u"1"_s)}
        << QList<QString>{u"товар 1 (строка 2): отдел «%2» не число от 0 до 255, в ККТ уйдёт 0"_s};
    // 24 characters and one more: the warning quotes the first 24, that is name24 itself. A sheet
    // row carries no font, and the narrow font's limit applies.
    QTest::newRow("name longer than the narrow font's 24")
        << Rows{sheetRow(QString(), name24 + u"Ж"_s, u"1"_s, u"1"_s)}
        << QList<QString>{
               u"товар 1 (строка 2): наименование длиннее 24 знаков, в ККТ уйдёт «%1»"_s.arg(
                   name24)};
    // A barcode has to be plain digits and below 2^48. An exponent, a date and 281474976710656,
    // which is exactly 2^48, are refused, and one leading blank is enough to refuse 46.
    QTest::newRow("barcode that does not convert")
        << Rows{sheetRow(u"1E+20"_s, u"А"_s, u"1"_s, u"1"_s),
                sheetRow(u"2024-03-15"_s, u"Б"_s, u"1"_s, u"1"_s),
                sheetRow(u"281474976710656"_s, u"В"_s, u"1"_s, u"1"_s),
                sheetRow(u" 46"_s, u"Г"_s, u"1"_s, u"1"_s)}
        << QList<QString>{u"товар 1 (строка 2): штрих-код «1E+20» не число, в ККТ не запишется"_s,
                          u"товар 2 (строка 3): штрих-код «2024-03-15» не число, в ККТ не запишется"_s,
                          u"товар 3 (строка 4): штрих-код «281474976710656» не число, в ККТ не запишется"_s,
                          u"товар 4 (строка 5): штрих-код « 46» не число, в ККТ не запишется"_s};
    // One row can give several entries, one for each bad value; they are expected in the order
    // price, name, barcode, department.
    QTest::newRow("every value of one row, in column order")
        << Rows{sheetRow(u"код"_s, u"Очень длинное наименование товара"_s, u"х"_s, u"цена"_s)}
        << QList<QString>{
               u"товар 1 (строка 2): цена «цена» не число, записана 0.00"_s,
               u"товар 1 (строка 2): наименование длиннее 24 знаков, в ККТ уйдёт «Очень длинное наименован»"_s,
               u"товар 1 (строка 2): штрих-код «код» не число, в ККТ не запишется"_s,
               u"товар 1 (строка 2): отдел «х» не число от 0 до 255, в ККТ уйдёт 0"_s};
}

void TestImportReport::sheetRows()
{
    QFETCH(Rows, rows);
    QFETCH(QList<QString>, changes);
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);

    const ExchangeResult result = SheetGoodsImport::LoadGoodsFromRows(rows, goods);

    QVERIFY(result.ok);
    QCOMPARE(result.message, QString());
    QCOMPARE(result.changes, changes);
    // The report changes nothing of what goes into the grid.
    for (int item = 1; item <= rows.size(); ++item) {
        // Items count from 1 and the list from 0, hence item - 1. The name is compared uncut: the
        // limit of 24 shows only in the warning.
        QCOMPARE(goods.Cells(GoodsSchema::GridColumn::Name, item), rows[item - 1].name);
        // The grid holds the normalised price and not the cell's text, so the expected value goes
        // through the same function.
        QCOMPARE(goods.Cells(GoodsSchema::GridColumn::Price, item),
                 SheetGoodsImport::NormalizePrice(rows[item - 1].price));
    }
}

void TestImportReport::longReportIsCut()
{
    // One bad price in each of 6000 rows gives 6000 entries, enough to reach the cut.
    Rows rows(6000, sheetRow(QString(), QString(), QString(), u"нет"_s));
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);

    const ExchangeResult result = SheetGoodsImport::LoadGoodsFromRows(rows, goods);

    // Ten entries are kept and an eleventh sums up the rest: 6000 - 10 = 5990.
    QCOMPARE(result.changes.size(), 11);
    QCOMPARE(result.changes.first(), u"товар 1 (строка 2): цена «нет» не число, записана 0.00"_s);
    QCOMPARE(result.changes.at(9), u"товар 10 (строка 11): цена «нет» не число, записана 0.00"_s);
    QCOMPARE(result.changes.last(), u"и ещё 5990"_s);
}

void TestImportReport::oneCLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QString>>("changes");

    const QString start = u"\x01\r\n"_s;
    QTest::newRow("clean file stays silent")
        << start + oneCLine(u"1\tХлеб\tУзкий\t4600000000017\t25.50\t1"_s) +
               oneCLine(u"2\t\tШирокий\t\t0.0\t"_s)
        << QList<QString>();
    // The limit depends on the item's font. Item 1 has exactly 12 characters and passes; item 2
    // has 13 and is cut to 12; item 3 has the same 13 in the narrow font, where 24 fit, and
    // passes.
    QTest::newRow("wide font takes 12 characters")
        << start + oneCLine(u"1\tДвенадцать-з\tШирокий\t\t1.00\t1"_s) +
               oneCLine(u"2\tТринадцать-зн\tШирокий\t\t1.00\t1"_s) +
               oneCLine(u"3\tТринадцать-зн\tУзкий\t\t1.00\t1"_s)
        << QList<QString>{
               u"товар 2 (строка 3): наименование длиннее 12 знаков, в ККТ уйдёт «Тринадцать-з»"_s};
    QTest::newRow("item lines name the file's line, the later line wins")
        << start + oneCLine(u"5\tА\tУзкий\tштрих\t1.00\t1"_s) +
               oneCLine(u"7\tБ\tУзкий\t\t1.00\tотдел"_s) + oneCLine(u"5\tА\tУзкий\tещё\t1.00\t1"_s)
        << QList<QString>{u"товар 5 (строка 4): штрих-код «ещё» не число, в ККТ не запишется"_s,
                          u"товар 7 (строка 3): отдел «отдел» не число от 0 до 255, в ККТ уйдёт 0"_s};
}

void TestImportReport::oneCLines()
{
    QFETCH(QString, file);
    QFETCH(QList<QString>, changes);
    StringGridModel goods(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);

    // Imports from memory, so no file is needed; the text is first encoded in Windows-1251, as the
    // bytes of a real file would be.
    const ExchangeResult result =
        OneCExchangeFile::ImportBytes(goods, Windows1251::encode(file));

    QVERIFY(result.ok);
    QCOMPARE(result.changes, changes);
}

QTEST_GUILESS_MAIN(TestImportReport)
#include "tst_importreport.moc"
