// SPDX-License-Identifier: GPL-3.0-or-later
// What the register hands back after a write, as verifying predicts it: the
// predictions are checked against kktsim on a pseudo-terminal, and the fields of
// grid rows against hand-worked values.

#include "KktSimProcess.h"
#include "link/KktLink.h"
#include "link/SerialPortTransport.h"
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"
#include "params/TarnStoredFields.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Fields = QList<TarnStoredFields::Field>;

// Each prediction of KktStoredForm is compared with a real write and read of the same text or
// number through the link to the simulator. The row tests need no register: they fill
// StringGridModel cells and compare the result of TarnStoredFields with values worked out by hand.
// One simulator process serves all the tests, from initTestCase to cleanupTestCase.
class TarnStoredFieldsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void textsComeBackAsPredicted_data();
    void textsComeBackAsPredicted();
    void numbersComeBackAsPredicted_data();
    void numbersComeBackAsPredicted();
    void numbersThatDoNotConvert();
    void fieldsOfRows_data();
    void fieldsOfRows();
    void differencesOfRows_data();
    void differencesOfRows();

private:
    // Members are destroyed in reverse order, so the link goes before the transport it was built
    // on, and both go before the simulator.
    KktSimProcess m_sim{QStringLiteral(KKT_BIN_DIR)};
    std::unique_ptr<SerialPortTransport> m_transport;
    std::unique_ptr<KktLink> m_link;
    KktConnection m_connection;
};

void TarnStoredFieldsTest::initTestCase()
{
    // The simulator has to be running before the rest is set up, as its program directory and port
    // name are used below. It is not restarted between rows, so every row writes its own value
    // before it reads.
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorString()));
    m_transport = std::make_unique<SerialPortTransport>(m_sim.programDir());
    m_link = std::make_unique<KktLink>(*m_transport);
    m_connection.PortName = m_sim.comName();
    m_connection.TimeOut = 1000;
}

void TarnStoredFieldsTest::cleanupTestCase()
{
    QVERIFY2(m_sim.stop(), qPrintable(m_sim.errorString()));
}

void TarnStoredFieldsTest::textsComeBackAsPredicted_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("small Cyrillic") << u"Хлеб белый"_s;
    QTest::newRow("yo") << u"ёлка Ёж"_s;
    // The text has 43 characters. The goods row further down shows that a name keeps its first 24,
    // which end after the single-letter word and its space.
    QTest::newRow("longer than the field") << u"Сорок восемь символов в одной строке товара"_s;
    QTest::newRow("signs the register lacks") << u"«Бородинский» № 5 €"_s;
    QTest::newRow("control bytes") << u"A\u0001B\tC"_s;
    QTest::newRow("Latin") << u"internet.Example"_s;
    QTest::newRow("empty") << QString();
}

void TarnStoredFieldsTest::textsComeBackAsPredicted()
{
    QFETCH(QString, text);
    // This is the character '0', code 48, and not a byte of value 0.
    quint8 attribute = '0';
    // The read below returns its text through the same argument, so the write gets a copy and the
    // original stays as input for the predictions.
    QString sent = text;
    QString read;
    // The last argument is true for this field and false for the one below. The two forms come
    // back differently, so the first is compared with Text and the second with RawText.
    QCOMPARE(m_link->ExchangeParam(m_connection, KktMode::Write, 4, 1, 0, attribute, sent, true),
             KktResult::Done);
    QCOMPARE(m_link->ExchangeParam(m_connection, KktMode::Read, 4, 1, 0, attribute, read, true),
             KktResult::Done);
    QCOMPARE(KktStoredForm::Text(text), read);

    sent = text;
    QCOMPARE(m_link->ExchangeParam(m_connection, KktMode::Write, 5, 5, 0, attribute, sent, false),
             KktResult::Done);
    QCOMPARE(m_link->ExchangeParam(m_connection, KktMode::Read, 5, 5, 0, attribute, read, false),
             KktResult::Done);
    QCOMPARE(KktStoredForm::RawText(text), read);

    TKktGoodsItem item{7, '0', text, u"0"_s, u"0"_s, 0};
    QCOMPARE(m_link->ExchangeGoodsItem(m_connection, KktMode::Write, item), KktResult::Done);
    // The item read into starts with empty texts, so a name that matches can only have come from
    // the register.
    TKktGoodsItem back{7, '0', QString(), QString(), QString(), 0};
    QCOMPARE(m_link->ExchangeGoodsItem(m_connection, KktMode::Read, back), KktResult::Done);
    QCOMPARE(KktStoredForm::GoodsName(text), back.Name);
}

void TarnStoredFieldsTest::numbersComeBackAsPredicted_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("price");
    QTest::newRow("ordinary") << u"4600000000017"_s << u"1250"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s;
    // 281474976710657 is 2^48 + 1. Only its low 48 bits are kept, so the barcode comes back as 1,
    // as a goods row further down also expects.
    QTest::newRow("beyond 48 bits, negative price") << u"281474976710657"_s << u"-1"_s;
    // 2147483647 is 2^31 - 1, the largest price that converts. One more is refused in
    // numbersThatDoNotConvert.
    QTest::newRow("negative barcode, largest price") << u"-2"_s << u"2147483647"_s;
}

void TarnStoredFieldsTest::numbersComeBackAsPredicted()
{
    QFETCH(QString, barcode);
    QFETCH(QString, price);
    TKktGoodsItem item{9, '1', u"X"_s, barcode, price, 1};
    QCOMPARE(m_link->ExchangeGoodsItem(m_connection, KktMode::Write, item), KktResult::Done);
    // Font and department also start out different from what was written, though only the barcode
    // and the price are compared here.
    TKktGoodsItem back{9, '0', QString(), QString(), QString(), 0};
    QCOMPARE(m_link->ExchangeGoodsItem(m_connection, KktMode::Read, back), KktResult::Done);
    QCOMPARE(KktStoredForm::Barcode(barcode), back.Barcode);
    QCOMPARE(KktStoredForm::Price(price), back.Price);
}

void TarnStoredFieldsTest::numbersThatDoNotConvert()
{
    QCOMPARE(KktStoredForm::Barcode(u"4600000000017X"_s), std::nullopt);
    QCOMPARE(KktStoredForm::Price(u"2147483648"_s), std::nullopt);
    // Price takes whole kopecks, so a text with a decimal point does not convert. Turning the cell
    // text 12.5 into 1250 is done before, on the way from the grid row to its fields.
    QCOMPARE(KktStoredForm::Price(u"12.50"_s), std::nullopt);
}

void TarnStoredFieldsTest::fieldsOfRows_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QStringList>("cells"); // columns 1 onwards of row 1
    QTest::addColumn<Fields>("fields");

    // The wide font becomes 1, an empty barcode 0, and 12.5 becomes 1250 kopecks. The department
    // keeps one byte: 300 - 256 = 44.
    QTest::newRow("goods, empty barcode, price without kopecks")
        << int(TarnGrid::Goods) << QStringList{u"хлеб"_s, u"Широкий"_s, QString(), u"12.5"_s, u"300"_s}
        << Fields{{1, u"ХЛЕБ"_s}, {2, u"1"_s}, {3, u"0"_s}, {4, u"1250"_s}, {5, u"44"_s}};
    // The question mark put before the text keeps a barcode that does not convert from ever
    // equalling a number read from the register. Empty price and department cells count as 0.
    QTest::newRow("goods, barcode that does not convert stands as it is")
        << int(TarnGrid::Goods) << QStringList{QString(), u"Узкий"_s, u"12X"_s, QString(), QString()}
        << Fields{{1, QString()}, {2, u"0"_s}, {3, u"?12X"_s}, {4, u"0"_s}, {5, u"0"_s}};
    // A list value is reduced to its leading code, 04 or 2 here. A VAT text that is not in the
    // list becomes 0.
    QTest::newRow("group, VAT outside the list")
        << int(TarnGrid::Groups)
        << QStringList{u"услуги"_s, u"Узкий"_s, u"04 - УСЛУГА"_s, u"НДС не облагается"_s,
                       u"2 - Упрощенная доход"_s}
        << Fields{{1, u"УСЛУГИ"_s}, {2, u"0"_s}, {3, u"04"_s}, {4, u"0"_s}, {5, u"2"_s}};
    // Empty list cells give empty fields, unlike the unknown VAT text above, which gives 0. An
    // empty font cell still counts as wide, 1.
    QTest::newRow("group without a feature sends no code")
        << int(TarnGrid::Groups) << QStringList{QString(), QString(), QString(), QString(), QString()}
        << Fields{{1, QString()}, {2, u"1"_s}, {3, QString()}, {4, QString()}, {5, QString()}};
    // The first six cells are three pairs of text and font, and the last two stand alone. The
    // empty sixth cell shows the default font again, as 1.
    QTest::newRow("operator: password and INN carry no font")
        << int(TarnGrid::Oper)
        << QStringList{u"кассир"_s, u"Узкий"_s, u"иванов"_s, u"Широкий"_s, QString(), QString(),
                       u"12"_s, u"7707"_s}
        << Fields{{1, u"КАССИР"_s}, {2, u"0"_s}, {3, u"ИВАНОВ"_s}, {4, u"1"_s}, {5, QString()},
                  {6, u"1"_s}, {7, u"12"_s}, {8, u"7707"_s}};
}

void TarnStoredFieldsTest::fieldsOfRows()
{
    QFETCH(int, grid);
    QFETCH(QStringList, cells);
    QFETCH(Fields, fields);
    const TarnGrid tarnGrid = TarnGrid(grid);
    // The model gets the size of the real grid, because Fields addresses cells by their grid
    // column and row. Data starts at column 1 and row 1, hence the shift by one in the loop.
    StringGridModel model(int(TarnGridLayout::Columns(tarnGrid).size()),
                          TarnGridLayout::RowCount(tarnGrid));
    for (int column = 0; column < cells.size(); ++column)
        model.SetCells(column + 1, 1, cells[column]);
    QCOMPARE(TarnStoredFields::Fields(tarnGrid, model, 1), fields);
}

// What a verify lists: the cells whose stored fields differ, each as a read of
// the written cell would show it, beside the cell read ("row column written read").
void TarnStoredFieldsTest::differencesOfRows_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QStringList>("written"); // columns 1 onwards of row 1
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("differences");

    // All four cells that look different agree once reduced to stored fields: the case of the
    // name, empty and 0, 12.5 and 12.50, and 300 and 44.
    QTest::newRow("goods as the register keeps them")
        << int(TarnGrid::Goods)
        << QStringList{u"хлеб"_s, u"Широкий"_s, QString(), u"12.5"_s, u"300"_s}
        << QStringList{u"ХЛЕБ"_s, u"Широкий"_s, u"0"_s, u"12.50"_s, u"44"_s} << QStringList();
    // The written price appears as 12.50 although the cell held 12.5, since a difference shows the
    // written value in the form a read would give it. The name differs only in case and is not
    // listed.
    QTest::newRow("goods font and price stored otherwise")
        << int(TarnGrid::Goods) << QStringList{u"хлеб"_s, u"Широкий"_s, u"46"_s, u"12.5"_s, u"1"_s}
        << QStringList{u"ХЛЕБ"_s, u"Узкий"_s, u"46"_s, u"12.51"_s, u"1"_s}
        << QStringList{u"1 2 Широкий Узкий"_s, u"1 4 12.50 12.51"_s};
    // The name is cut to 24 characters, its trailing space included, and 2^48 + 1 is cut to 1, so
    // neither counts as a difference.
    QTest::newRow("goods name and barcode cut as the register cuts them")
        << int(TarnGrid::Goods)
        << QStringList{u"Сорок восемь символов в одной строке товара"_s, u"Узкий"_s,
                       u"281474976710657"_s, u"1"_s, u"2"_s}
        << QStringList{u"СОРОК ВОСЕМЬ СИМВОЛОВ В "_s, u"Узкий"_s, u"1"_s, u"1.00"_s, u"2"_s}
        << QStringList();
    QTest::newRow("goods name read otherwise")
        << int(TarnGrid::Goods) << QStringList{u"хлеб"_s, u"Узкий"_s, u"1"_s, u"1"_s, u"2"_s}
        << QStringList{u"ХЛЕЮ"_s, u"Узкий"_s, u"1"_s, u"1.00"_s, u"2"_s}
        << QStringList{u"1 1 ХЛЕБ ХЛЕЮ"_s};
    // The VAT fields are compared by code, but the difference names both values by their full list
    // texts.
    QTest::newRow("group VAT read otherwise")
        << int(TarnGrid::Groups)
        << QStringList{u"услуги"_s, u"Узкий"_s, u"04 - УСЛУГА"_s, u"1 - Ставка НДС 18%"_s,
                       u"2 - Упрощенная доход"_s}
        << QStringList{u"УСЛУГИ"_s, u"Узкий"_s, u"04 - УСЛУГА"_s, u"2 - Ставка НДС 10%"_s,
                       u"2 - Упрощенная доход"_s}
        << QStringList{u"1 4 1 - Ставка НДС 18% 2 - Ставка НДС 10%"_s};
    // The third font is empty on one side and wide on the other. Both are stored as 1, so only the
    // password in column 7 is listed.
    QTest::newRow("operator password read otherwise, name as kept")
        << int(TarnGrid::Oper) << QStringList{u"кассир"_s, u"Узкий"_s, u"иванов"_s, u"Широкий"_s,
                                              QString(),   QString(),  u"12"_s,     u"7707"_s}
        << QStringList{u"КАССИР"_s, u"Узкий"_s,   u"ИВАНОВ"_s, u"Широкий"_s,
                       QString(),   u"Широкий"_s, u"13"_s,     u"7707"_s}
        << QStringList{u"1 7 12 13"_s};
}

void TarnStoredFieldsTest::differencesOfRows()
{
    QFETCH(int, grid);
    QFETCH(QStringList, written);
    QFETCH(QStringList, read);
    QFETCH(QStringList, differences);
    const TarnGrid tarnGrid = TarnGrid(grid);
    const int columns = int(TarnGridLayout::Columns(tarnGrid).size());
    StringGridModel writtenCells(columns, TarnGridLayout::RowCount(tarnGrid));
    StringGridModel readCells(columns, TarnGridLayout::RowCount(tarnGrid));
    // One index runs over both lists, so a data row must give as many read cells as written ones.
    for (int column = 0; column < written.size(); ++column) {
        writtenCells.SetCells(column + 1, 1, written[column]);
        readCells.SetCells(column + 1, 1, read[column]);
    }
    QStringList found;
    // Both cell texts go in through a single arg call. In a chain of calls, a percent sign
    // followed by a digit in the written text would be taken for a place marker.
    for (const TransferVerification::Difference& difference :
         TarnStoredFields::Differences(tarnGrid, writtenCells, readCells, 1, 1))
        found.append(u"%1 %2 %3 %4"_s.arg(difference.GridRow)
                         .arg(difference.Column)
                         .arg(difference.Written, difference.Read));
    // The lists are compared in order, so differences must come by ascending column, as in the row
    // with font and price.
    QCOMPARE(found, differences);
}

QTEST_GUILESS_MAIN(TarnStoredFieldsTest)
#include "tst_tarnstoredfields.moc"
