// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/XlsSheetReader.h"
#include "exchange/xls/XlsGoodsSheet.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Cell formats 0 to 2 show the general number, a date and a time.
XlsGoodsSheet::NumberFormats formats()
{
    XlsGoodsSheet::NumberFormats formats;
    formats.formats[164] = XlsValueText::Shows::Date;
    formats.xfFormats = {0, 164, 21};
    return formats;
}

// One write to a cell: a text, or a number with its cell format.
struct Write
{
    QString text;
    double number = 0;
    int xf = -1; // a text when negative
};

std::u16string_view text(const QString& text)
{
    return std::u16string_view(QStringView(text).utf16(), std::size_t(text.size()));
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestXlsGoodsSheet final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lastWriteOfACellCounts_data();
    void lastWriteOfACellCounts();
    void rowsGrowAndShrink();
    void sharedTextShowsInEveryCell();
};

void TestXlsGoodsSheet::lastWriteOfACellCounts_data()
{
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << QList<Write>{} << QString();
    QTest::newRow("a text") << QList<Write>{{u"Хлеб"_s}} << u"Хлеб"_s;
    QTest::newRow("a number") << QList<Write>{{{}, 25.5, 0}} << u"25.5"_s;
    QTest::newRow("a number shown as a date") << QList<Write>{{{}, 45366, 1}} << u"15.03.2024"_s;
    QTest::newRow("a number shown as a time") << QList<Write>{{{}, 0.75, 2}} << u"18:00:00"_s;
    QTest::newRow("a format the book does not have")
        << QList<Write>{{{}, 12, 7}} << u"12"_s;
    QTest::newRow("text, then number") << QList<Write>{{u"Хлеб"_s}, {{}, 3, 0}} << u"3"_s;
    QTest::newRow("number, then text") << QList<Write>{{{}, 3, 0}, {u"Хлеб"_s}} << u"Хлеб"_s;
    QTest::newRow("text, then a shorter one") << QList<Write>{{u"Хлеб"_s}, {u"Сыр"_s}} << u"Сыр"_s;
    QTest::newRow("text, then a longer one")
        << QList<Write>{{u"Сыр"_s}, {u"Хлеб ржаной"_s}} << u"Хлеб ржаной"_s;
    QTest::newRow("long, short, long")
        << QList<Write>{{u"Хлеб ржаной"_s}, {u"Сыр"_s}, {u"Молоко"_s}} << u"Молоко"_s;
    QTest::newRow("text, then empty") << QList<Write>{{u"Хлеб"_s}, {QString()}} << QString();
    QTest::newRow("text, number, text")
        << QList<Write>{{u"Хлеб"_s}, {{}, 3, 0}, {u"Сыр"_s}} << u"Сыр"_s;
    // The import sees the character beyond the length it keeps, and reports the cut.
    QTest::newRow("a text longer than the import keeps")
        << QList<Write>{{QString(65535, u'Я')}} << QString(1025, u'Я');
}

void TestXlsGoodsSheet::lastWriteOfACellCounts()
{
    QFETCH(QList<Write>, writes);
    QFETCH(QString, text);
    XlsGoodsSheet sheet(formats());
    // The neighbours keep their own texts whatever happens to the cell.
    sheet.SetText(2, XlsGoodsSheet::Barcode, u"4600000000017");
    sheet.SetNumber(2, XlsGoodsSheet::Price, 0, 7);
    for (const Write& write : writes) {
        if (write.xf < 0)
            sheet.SetText(2, XlsGoodsSheet::Name, ::text(write.text));
        else
            sheet.SetNumber(2, XlsGoodsSheet::Name, quint16(write.xf), write.number);
    }
    QCOMPARE(sheet.RowCount(), 3);
    QCOMPARE(QString::fromStdU16String(sheet.Text(2, XlsGoodsSheet::Name)), text);
    QCOMPARE(XlsSheetReader::Rows(sheet).at(2),
             (SheetGoodsRow{u"4600000000017"_s, text, QString(), u"7"_s}));
    QCOMPARE(XlsSheetReader::Rows(sheet).at(1), SheetGoodsRow{});
}

void TestXlsGoodsSheet::rowsGrowAndShrink()
{
    XlsGoodsSheet sheet(formats());
    sheet.SetText(4, XlsGoodsSheet::Department, u"5");
    QCOMPARE(sheet.RowCount(), 5);
    sheet.Resize(8);
    QCOMPARE(
        XlsSheetReader::Rows(sheet),
        (QList<SheetGoodsRow>(4) << SheetGoodsRow{{}, {}, u"5"_s, {}} << QList<SheetGoodsRow>(3)));
    sheet.Resize(2);
    QCOMPARE(XlsSheetReader::Rows(sheet), QList<SheetGoodsRow>(2));
}

// A shared string is kept once; its cells show it whatever is written to
// their neighbours around and after it.
void TestXlsGoodsSheet::sharedTextShowsInEveryCell()
{
    XlsGoodsSheet sheet(formats());
    sheet.SetText(0, XlsGoodsSheet::Name, u"Сыр");
    const XlsGoodsSheet::TextPlace shared = sheet.AddText(u"Молоко 3,2%");
    sheet.SetText(0, XlsGoodsSheet::Department, shared);
    sheet.SetText(1, XlsGoodsSheet::Name, shared);
    sheet.SetText(0, XlsGoodsSheet::Name, u"Хлеб");
    sheet.SetText(1, XlsGoodsSheet::Barcode, u"Сметана 20%, 300 г");
    sheet.SetText(2, XlsGoodsSheet::Price, sheet.AddText({}));
    // A cell of the shared text written again with a shorter one of its own.
    sheet.SetText(2, XlsGoodsSheet::Name, shared);
    sheet.SetText(2, XlsGoodsSheet::Name, u"Кефир");

    QCOMPARE(XlsSheetReader::Rows(sheet),
             (QList<SheetGoodsRow>{{{}, u"Хлеб"_s, u"Молоко 3,2%"_s, {}},
                                   {u"Сметана 20%, 300 г"_s, u"Молоко 3,2%"_s, {}, {}},
                                   {{}, u"Кефир"_s, {}, {}}}));
}

QTEST_GUILESS_MAIN(TestXlsGoodsSheet)
#include "tst_xlsgoodssheet.moc"
