// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions between the parameter editor's cells and what the register
// stores: font flags, prices in kopecks, departments and group codes.
#include "params/FontFlags.h"
#include "params/GoodsFields.h"
#include "params/GroupCodes.h"
#include "common/ProgressPercent.h"
#include "params/ValueLists.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The position in the list is the code itself here, starting at 0. Taking the texts from the lists
// keeps the expected cells in step with them.
QString Feature(int code)
{
    return ValueLists::CalcFeatures.at(code).toString();
}
// These codes start at 1, so code 1 is at position 0.
QString Vat(int code)
{
    return ValueLists::VatRates.at(code - 1).toString();
}
QString Tax(int code)
{
    // Counted from 1 like the VAT codes, so code 6 is at position 5.
    return ValueLists::TaxSystems.at(code - 1).toString();
}

} // namespace

// Each conversion has a table of rows and one function that makes a single call and compares.
// Nothing is kept between rows, so a new case is just one more row.
class TestTarnConversions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontFlag_data();
    void fontFlag();
    void fontText_data();
    void fontText();
    void priceToKopecks_data();
    void priceToKopecks();
    void kopecksToPrice_data();
    void kopecksToPrice();
    void departmentByte_data();
    void departmentByte();
    void buildGroupCode_data();
    void buildGroupCode();
    void parseGroupCode_data();
    void parseGroupCode();
    void progressPercent_data();
    void progressPercent();
};

void TestTarnConversions::fontFlag_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("flag");
    // The flags are the characters '0' and '1', that is 48 and 49, not the numbers 0 and 1.
    QTest::newRow("narrow") << u"Узкий"_s << int('0');
    QTest::newRow("wide") << u"Широкий"_s << int('1');
    QTest::newRow("empty counts as wide") << QString() << int('1');
    // Only the exact word counts as narrow. A different case or a blank at the end makes it wide,
    // just as an empty cell does.
    QTest::newRow("other text") << u"узкий"_s << int('1');
    QTest::newRow("narrow with a blank") << u"Узкий "_s << int('1');
}

void TestTarnConversions::fontFlag()
{
    QFETCH(QString, cell);
    QFETCH(int, flag);
    QCOMPARE(int(FontFlags::FontFlag(cell)), flag);
}

void TestTarnConversions::fontText_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << int('0') << u"Узкий"_s;
    QTest::newRow("1") << int('1') << u"Широкий"_s;
    // A byte of value 0 is not the character '0', so it reads as wide like any other byte.
    QTest::newRow("zero byte") << 0 << u"Широкий"_s;
    QTest::newRow("2") << int('2') << u"Широкий"_s;
}

void TestTarnConversions::fontText()
{
    QFETCH(int, flag);
    QFETCH(QString, text);
    QCOMPARE(FontFlags::FontText(quint8(flag)), text);
}

void TestTarnConversions::priceToKopecks_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("kopecks");
    // An empty cell gives a single zero, while "." below gives three: one for the missing roubles
    // and two for the missing decimals.
    QTest::newRow("empty") << QString() << u"0"_s;
    QTest::newRow("roubles") << u"12"_s << u"1200"_s;
    QTest::newRow("one digit") << u"7"_s << u"700"_s;
    QTest::newRow("one decimal") << u"12.5"_s << u"1250"_s;
    QTest::newRow("two decimals") << u"12.05"_s << u"1205"_s;
    // The digits are joined as text, not calculated: "0" and "99" make "099", and the leading zero
    // stays.
    QTest::newRow("below a rouble") << u"0.99"_s << u"099"_s;
    // The fraction is filled up with zeros to two digits, so "12." ends like "12".
    QTest::newRow("point at the end") << u"12."_s << u"1200"_s;
    QTest::newRow("third decimal cut, not rounded") << u"12.349"_s << u"1234"_s;
    QTest::newRow("no roubles") << u".5"_s << u"050"_s;
    QTest::newRow("only a point") << u"."_s << u"000"_s;
    // The first point divides the text into "1" and "2.3". Two characters of the fraction are
    // kept, which gives "12.", a result that is not a number.
    QTest::newRow("second point stays in the fraction") << u"1.2.3"_s << u"12."_s;
}

void TestTarnConversions::priceToKopecks()
{
    QFETCH(QString, price);
    QFETCH(QString, kopecks);
    QCOMPARE(GoodsFields::PriceToKopecks(price), kopecks);
}

void TestTarnConversions::kopecksToPrice_data()
{
    QTest::addColumn<QString>("kopecks");
    // The optional keeps a refused text apart from a price of zero: "0" gives "0.00", but "12a"
    // gives no price at all.
    QTest::addColumn<std::optional<QString>>("price");
    QTest::newRow("1250") << u"1250"_s << std::optional(u"12.50"_s);
    QTest::newRow("1205") << u"1205"_s << std::optional(u"12.05"_s);
    QTest::newRow("100") << u"100"_s << std::optional(u"1.00"_s);
    QTest::newRow("99") << u"99"_s << std::optional(u"0.99"_s);
    // Kopecks below ten are filled up to two digits; without that, 7 would read as "0.7", ten
    // times as much.
    QTest::newRow("7") << u"7"_s << std::optional(u"0.07"_s);
    QTest::newRow("0") << u"0"_s << std::optional(u"0.00"_s);
    QTest::newRow("largest signed 32-bit") << u"2147483647"_s << std::optional(u"21474836.47"_s);
    // In C++ -105 / 100 is -1 and -105 % 100 is -5. The minus may appear only once, before the
    // roubles.
    QTest::newRow("negative") << u"-105"_s << std::optional(u"-1.05"_s);
    // One more than the largest value above, and it is refused rather than wrapped to a negative
    // price.
    QTest::newRow("beyond signed 32-bit") << u"2147483648"_s << std::optional<QString>();
    QTest::newRow("40-bit") << u"1099511627775"_s << std::optional<QString>();
    QTest::newRow("no number") << u"12a"_s << std::optional<QString>();
    QTest::newRow("empty") << QString() << std::optional<QString>();
}

void TestTarnConversions::kopecksToPrice()
{
    QFETCH(QString, kopecks);
    QFETCH(std::optional<QString>, price);
    QCOMPARE(GoodsFields::KopecksToPrice(kopecks), price);
}

void TestTarnConversions::departmentByte_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("department");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("7") << u"7"_s << 7;
    QTest::newRow("99") << u"99"_s << 99;
    // Only the low eight bits are kept: 300 - 256 = 44.
    QTest::newRow("low byte") << u"300"_s << 44;
    // One wrong character makes the whole cell 0, even though it begins with a digit.
    QTest::newRow("no number") << u"1a"_s << 0;
}

void TestTarnConversions::departmentByte()
{
    QFETCH(QString, cell);
    QFETCH(int, department);
    QCOMPARE(int(GoodsFields::DepartmentByte(cell)), department);
}

void TestTarnConversions::buildGroupCode_data()
{
    QTest::addColumn<GroupCodes::GroupCells>("cells");
    QTest::addColumn<std::optional<QString>>("code");
    // The code is two digits for the feature and one each for VAT and taxation: 0, 1 and 1 make
    // "00", "1" and "1".
    QTest::newRow("new group") << GroupCodes::GroupCells{Feature(0), Vat(1), Tax(1)}
                               << std::optional(u"0011"_s);
    QTest::newRow("service, not taxed, simplified")
        << GroupCodes::GroupCells{Feature(4), Vat(6), Tax(2)} << std::optional(u"0462"_s);
    QTest::newRow("last items") << GroupCodes::GroupCells{Feature(11), Vat(6), Tax(6)}
                                << std::optional(u"1166"_s);
    // This VAT text has no code of its own and is stored as 0: feature 5 and taxation 3 give "05",
    // "0" and "3".
    QTest::newRow("VAT without its code")
        << GroupCodes::GroupCells{Feature(5), ValueLists::VatNotTaxed.toString(), Tax(3)}
        << std::optional(u"0503"_s);
    // A taxation that is not in the list becomes 9 and the code is still built: "01", "2" and "9".
    QTest::newRow("taxation outside the list")
        << GroupCodes::GroupCells{Feature(1), Vat(2), QString()} << std::optional(u"0129"_s);
    // A feature is treated more strictly than the other two cells: without a known one there is no
    // code at all.
    QTest::newRow("feature outside the list")
        << GroupCodes::GroupCells{u"12 - что-то"_s, Vat(1), Tax(1)} << std::optional<QString>();
    QTest::newRow("empty feature")
        << GroupCodes::GroupCells{QString(), Vat(1), Tax(1)} << std::optional<QString>();
}

void TestTarnConversions::buildGroupCode()
{
    QFETCH(GroupCodes::GroupCells, cells);
    QFETCH(std::optional<QString>, code);
    QCOMPARE(GroupCodes::BuildGroupCode(cells), code);
}

void TestTarnConversions::parseGroupCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<GroupCodes::GroupCells>("cells");
    QTest::newRow("0011") << u"0011"_s << GroupCodes::GroupCells{Feature(0), Vat(1), Tax(1)};
    QTest::newRow("1166") << u"1166"_s << GroupCodes::GroupCells{Feature(11), Vat(6), Tax(6)};
    // VAT 0 and taxation 9 are what the builder writes for texts without a code, but they read
    // back as empty cells. Building and then parsing does not always restore the cells.
    QTest::newRow("0409") << u"0409"_s << GroupCodes::GroupCells{Feature(4), {}, {}};
    QTest::newRow("VAT 7") << u"0572"_s << GroupCodes::GroupCells{Feature(5), {}, Tax(2)};
    // Each part is read on its own, so a feature beyond 11 leaves only its own cell empty.
    QTest::newRow("feature 12") << u"1211"_s << GroupCodes::GroupCells{{}, Vat(1), Tax(1)};
    // "a1" and "b" are no numbers, but the last character still gives taxation 2.
    QTest::newRow("not digits") << u"a1b2"_s << GroupCodes::GroupCells{{}, {}, Tax(2)};
    // QString::toInt would take "+1" as 1, so success of a number conversion alone is not enough
    // to accept a feature.
    QTest::newRow("signed feature") << u"+111"_s << GroupCodes::GroupCells{{}, Vat(1), Tax(1)};
    // The parts are found by position from the left: "03", then "3", and nothing is left for the
    // taxation.
    QTest::newRow("three characters") << u"033"_s << GroupCodes::GroupCells{Feature(3), Vat(3), {}};
    // The feature needs two characters, so a lone digit is not read as feature 5.
    QTest::newRow("one character") << u"5"_s << GroupCodes::GroupCells{};
    QTest::newRow("empty") << QString() << GroupCodes::GroupCells{};
}

void TestTarnConversions::parseGroupCode()
{
    QFETCH(QString, code);
    QFETCH(GroupCodes::GroupCells, cells);
    const GroupCodes::GroupCells parsed = GroupCodes::ParseGroupCode(code);
    // The fields are compared one by one, so that a failure names the one that differs.
    QCOMPARE(parsed.Feature, cells.Feature);
    QCOMPARE(parsed.Vat, cells.Vat);
    QCOMPARE(parsed.Taxation, cells.Taxation);
}

void TestTarnConversions::progressPercent_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("1 of 10") << 1 << 10 << 10;
    QTest::newRow("1 of 3") << 1 << 3 << 33;
    QTest::newRow("2 of 3") << 2 << 3 << 67;
    // A half goes to the even neighbour. qRound would give 13 for this row and 1 for 1 of 200, so
    // it cannot simply take the place of the present rounding.
    QTest::newRow("half to even down: 1 of 8") << 1 << 8 << 12; // 12.5
    QTest::newRow("half to even up: 3 of 8") << 3 << 8 << 38;   // 37.5
    QTest::newRow("1 of 200") << 1 << 200 << 0;                 // 0.5
    QTest::newRow("3 of 200") << 3 << 200 << 2;                 // 1.5
    QTest::newRow("all of 6000") << 6000 << 6000 << 100;
}

void TestTarnConversions::progressPercent()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, percent);
    QCOMPARE(ProgressPercent(done, total), percent);
}

// The conversions need no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTarnConversions)
#include "tst_tarnconversions.moc"
