// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsValueText.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using XlsValueText::Shows;

Q_DECLARE_METATYPE(Shows)

class TestXlsValueText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateText_data();
    void dateText();
    void showsOfFormat_data();
    void showsOfFormat();
};

// Serials count days, with the time of day as the fraction. In the 1900 system 1 is 1 January 1900
// and 60 is a 29 February that didn't exist, so dates from 61 on are shifted by one day against a
// true count.
void TestXlsValueText::dateText_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<Shows>("shows");
    QTest::addColumn<bool>("base1904");
    QTest::addColumn<QString>("text");
    QTest::newRow("first day") << 1.0 << Shows::Date << false << u"01.01.1900"_s;
    QTest::newRow("before the day that never was")
        << 59.0 << Shows::Date << false << u"28.02.1900"_s;
    // 29 February 1900, which the workbook counts, is shown as the day before.
    QTest::newRow("the day that never was") << 60.0 << Shows::Date << false << u"28.02.1900"_s;
    QTest::newRow("after it") << 61.0 << Shows::Date << false << u"01.03.1900"_s;
    QTest::newRow("leap day of 2000") << 36585.0 << Shows::Date << false << u"29.02.2000"_s;
    QTest::newRow("no leap day in 2100") << 73110.0 << Shows::Date << false << u"01.03.2100"_s;
    QTest::newRow("last day") << 2958465.0 << Shows::Date << false << u"31.12.9999"_s;
    // The limit is the serial 2958465 itself: half a day more is already shown as a plain number,
    // as is a negative serial.
    QTest::newRow("after the last day") << 2958465.5 << Shows::Date << false << u"2958465.5"_s;
    QTest::newRow("before the first") << -1.0 << Shows::Date << false << u"-1"_s;
    QTest::newRow("date and time")
        << 45366.5 << Shows::DateTime << false << u"15.03.2024 12:00:00"_s;
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds. Shows::Time leaves the day out.
    QTest::newRow("seconds") << 45366.000 + 3723.0 / 86400 << Shows::Time << false << u"01:02:03"_s;
    // The time is less than 10 microseconds short of midnight. Rounding to whole seconds gives
    // 24:00:00, which must carry into the date.
    QTest::newRow("rounded into the next day")
        << 45366.9999999999 << Shows::DateTime << false << u"16.03.2024 00:00:00"_s;
    // In the 1904 system the first day is 0, not 1, so 1.25 below is 2 January at 06:00.
    QTest::newRow("1904 base") << 0.0 << Shows::Date << true << u"01.01.1904"_s;
    QTest::newRow("1904 base, date and time")
        << 1.25 << Shows::DateTime << true << u"02.01.1904 06:00:00"_s;
    QTest::newRow("shown as a number") << 45366.5 << Shows::Number << false << u"45366.5"_s;
}

void TestXlsValueText::dateText()
{
    QFETCH(double, serial);
    QFETCH(Shows, shows);
    QFETCH(bool, base1904);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdU16String(XlsValueText::DateText(serial, shows, base1904)), text);
}

// The letter m means minutes beside hours and months otherwise; "m/d/yy h:mm" has both. Letters
// that are quoted, escaped or part of a colour or currency bracket don't count, but [h] does.
void TestXlsValueText::showsOfFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<Shows>("shows");
    QTest::newRow("day, month, year") << u"DD.MM.YYYY"_s << Shows::Date;
    QTest::newRow("month alone") << u"mmm"_s << Shows::Date;
    QTest::newRow("minutes beside hours") << u"h:mm"_s << Shows::Time;
    QTest::newRow("elapsed hours") << u"[h]:mm"_s << Shows::Time;
    QTest::newRow("date and time") << u"m/d/yy h:mm"_s << Shows::DateTime;
    QTest::newRow("currency with a locale") << u"#,##0.00\\ [$руб.-419]"_s << Shows::Number;
    QTest::newRow("quoted letters") << u"0\" dd\""_s << Shows::Number;
    QTest::newRow("escaped letter") << u"0\\d"_s << Shows::Number;
    QTest::newRow("colour") << u"[Red]0.00"_s << Shows::Number;
    // Sections are separated by semicolons, and the dd of the second one has no say.
    QTest::newRow("only the first section") << u"0;dd"_s << Shows::Number;
}

void TestXlsValueText::showsOfFormat()
{
    QFETCH(QString, format);
    QFETCH(Shows, shows);
    const QStringView view(format);
    QCOMPARE(
        XlsValueText::ShowsOfFormat(std::u16string_view(view.utf16(), std::size_t(view.size()))),
        shows);
}

QTEST_GUILESS_MAIN(TestXlsValueText)
#include "tst_xlsvaluetext.moc"
