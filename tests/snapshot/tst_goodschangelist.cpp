// SPDX-License-Identifier: GPL-3.0-or-later
#include "GoodsFixture.h"
#include "params/GoodsSchema.h"
#include "snapshot/GoodsChangeList.h"
#include "snapshot/GoodsSnapshot.h"
#include "snapshot/SpotCheck.h"

#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks how a goods grid is compared with a snapshot of a register's goods, and which items are
// picked for a control read. GoodsFixture supplies the key and the starting goods; a test makes a
// snapshot from one fixture, edits that grid or a second one, and hands both to GoodsChangeList or
// SpotCheck. The change list yields item numbers, kinds and Russian texts, while the spot check
// works from written item numbers and a seed. The tests share no state, so their order does not
// matter.
constexpr int kLast = GoodsSchema::kItemCount;

} // namespace

class TestGoodsChangeList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameGridChangesNothing();
    void valuesStoredAlikeAreNoChange_data();
    void valuesStoredAlikeAreNoChange();
    void itemsAreCountedByField();
    void previewListsTheFirstTwentyItems();
    void spotCheckReadsEndsAndRandomUntouchedItems_data();
    void spotCheckReadsEndsAndRandomUntouchedItems();
    void spotCheckFollowsItsSeed();
    void spotCheckTakesFewerWhenFewAreLeft();
    void spotCheckFindsTheFirstDifference();
};

void TestGoodsChangeList::sameGridChangesNothing()
{
    const GoodsFixture fixture;
    const GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    const GoodsChangeList changes(snapshot, fixture.Goods);
    QVERIFY(changes.Items().isEmpty());
    QCOMPARE(changes.CountsText(),
             u"цена: 0, наименование: 0, штрих-код: 0, новые: 0, очищаемые: 0"_s);
    QCOMPARE(changes.PreviewText(),
             u"Будет записано товаров: 0\nцена: 0, наименование: 0, штрих-код: 0, новые: 0, "
             "очищаемые: 0"_s);
}

void TestGoodsChangeList::valuesStoredAlikeAreNoChange_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("changed");
    using namespace GoodsSchema::GridColumn;
    // Item 2 holds "МОЛОКО", "Широкий", no barcode, 80.50, department 2.
    QTest::newRow("name in small letters") << Name << u"молоко"_s << false;
    QTest::newRow("another name") << Name << u"КЕФИР"_s << true;
    QTest::newRow("price without its last zero") << Price << u"80.5"_s << false;
    QTest::newRow("another price") << Price << u"80.51"_s << true;
    QTest::newRow("barcode zero for none") << Barcode << u"0"_s << false;
    // The value is 2 to the 48th power, one more than 48 bits can hold; like 0 it counts as no
    // barcode, which is what item 2 already has.
    QTest::newRow("barcode beyond 48 bits") << Barcode << u"281474976710656"_s << false;
    QTest::newRow("a barcode") << Barcode << u"7"_s << true;
    QTest::newRow("department with a zero") << Department << u"02"_s << false;
    QTest::newRow("another department") << Department << u"3"_s << true;
    // A font change puts the item into the list although CountsText() has no word for fonts.
    QTest::newRow("another font") << Font << u"Узкий"_s << true;
}

void TestGoodsChangeList::valuesStoredAlikeAreNoChange()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(bool, changed);
    GoodsFixture fixture;
    // The snapshot must come before the edit below: the rows marked as changed pass only because
    // it keeps the values the grid had at this point.
    const GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    fixture.Goods.SetCells(column, 2, cell);
    const GoodsChangeList changes(snapshot, fixture.Goods);
    QCOMPARE(changes.Numbers(), changed ? QList<int>{2} : QList<int>());
}

// Edits to known items count under each field that differs; new and cleared
// items only under their own words; an unknown item is always written.
void TestGoodsChangeList::itemsAreCountedByField()
{
    GoodsFixture fixture;
    GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    // Item 40 is not edited below; the unknown mark alone puts it into the list.
    snapshot.SetKnown(40, false);
    GoodsFixture grid;
    grid.SetItem(1, {u"Хлеб"_s, u"Узкий"_s, u"4600000000011"_s, u"26.00"_s, u"1"_s});
    grid.SetItem(2, {u"КЕФИР"_s, u"Широкий"_s, QString(), u"81.00"_s, u"2"_s});
    grid.SetItem(3, {u"Сыр"_s, u"Широкий"_s, u"13"_s, u"450.00"_s, u"0"_s});
    grid.SetItem(10, {u"Новый"_s, u"Узкий"_s, QString(), u"5.00"_s, u"0"_s});
    // A price of 0.01 without a name is enough for an empty item to count as new.
    grid.SetItem(11, {QString(), u"Узкий"_s, QString(), u"0.01"_s, u"0"_s});
    grid.SetItem(6000, {QString(), u"Узкий"_s, QString(), u"0"_s, u"0"_s});
    const GoodsChangeList changes(snapshot, grid.Goods);

    QCOMPARE(changes.Numbers(), QList<int>({1, 2, 3, 10, 11, 40, 6000}));
    using Kind = GoodsChangeList::ItemKind;
    QList<Kind> kinds;
    for (const GoodsChangeList::Item& item : changes.Items())
        kinds.append(item.Kind);
    QCOMPARE(kinds, QList<Kind>({Kind::Edited, Kind::Edited, Kind::Edited, Kind::New, Kind::New,
                                 Kind::Unknown, Kind::Cleared}));
    // Price counts items 1 and 2, name item 2 and barcode item 3. Items 10 and 11 are the two new
    // ones and 6000 the cleared one; their own field differences are left out, and unknown item 40
    // appears under no word.
    QCOMPARE(changes.CountsText(),
             u"цена: 2, наименование: 1, штрих-код: 1, новые: 2, очищаемые: 1"_s);
}

void TestGoodsChangeList::previewListsTheFirstTwentyItems()
{
    GoodsFixture fixture;
    GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    snapshot.SetKnown(4, false);
    GoodsFixture grid;
    grid.SetItem(2, {u"КЕФИР"_s, u"Широкий"_s, QString(), u"81.00"_s, u"2"_s});
    grid.SetItem(3, {QString(), u"Узкий"_s, QString(), u"0.00"_s, u"0"_s});
    for (int item = 100; item < 120; ++item)
        grid.SetItem(item, {u"Т%1"_s.arg(item), u"Узкий"_s, QString(), u"1.00"_s, u"0"_s});
    const GoodsChangeList changes(snapshot, grid.Goods);

    // Price and name both count item 2, so the counts cover 22 items: one edited, 20 new and one
    // cleared. Unknown item 4 shows only in the total of 23.
    QStringList expected{
        u"Будет записано товаров: 23"_s,
        u"цена: 1, наименование: 1, штрих-код: 0, новые: 20, очищаемые: 1"_s,
        u"товар 2: наименование «МОЛОКО» → «КЕФИР», цена «80.50» → «81.00»"_s,
        u"товар 3: наименование «Сыр» → «», штрих-код «12» → «», цена «450.00» → «0.00»"_s,
        u"товар 4: содержимое в ККТ неизвестно"_s,
    };
    // Items 2 to 4 use three of the twenty lines, so 100 to 116 fill the other seventeen and 117
    // to 119 go into the closing line. One arg() call replaces both places of %1.
    for (int item = 100; item < 117; ++item)
        expected.append(u"товар %1: наименование «» → «Т%1», цена «0.00» → «1.00»"_s.arg(item));
    expected.append(u"и ещё товаров: 3"_s);
    QCOMPARE(changes.PreviewText().split(u'\n'), expected);
    QCOMPARE(changes.ItemLines(2), expected.mid(2, 2));
}

void TestGoodsChangeList::spotCheckReadsEndsAndRandomUntouchedItems_data()
{
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<QList<int>>("unknown");
    QTest::addColumn<QList<int>>("ends");
    QTest::newRow("nothing changed") << QList<int>() << QList<int>() << QList<int>{1, kLast};
    // Ends are expected even when they were written; only an unknown end is left out, and no other
    // item takes its place.
    QTest::newRow("ends changed") << QList<int>{1, 5, kLast} << QList<int>()
                                  << QList<int>{1, kLast};
    QTest::newRow("ends unknown") << QList<int>{1, kLast} << QList<int>{1, kLast} << QList<int>();
}

void TestGoodsChangeList::spotCheckReadsEndsAndRandomUntouchedItems()
{
    // A local copy that grows below. In the second row it starts as 1, 5, 6000 and goes on with 2,
    // 4 and so on, so the choice must accept numbers out of order.
    QFETCH(QList<int>, changed);
    QFETCH(QList<int>, unknown);
    QFETCH(QList<int>, ends);
    const GoodsFixture fixture;
    GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    // Every other item in a stretch is written, so the choice must skip them.
    for (int item = 2; item < kLast; item += 2)
        changed.append(item);
    for (const int item : unknown)
        snapshot.SetKnown(item, false);
    // A few unknown items among the untouched ones are never read either.
    for (int item = 3; item < 3000; item += 2)
        snapshot.SetKnown(item, false);
    // The even items are written and the odd ones from 3 to 2999 unknown, which leaves the 1500
    // odd items from 3001 to 5999 for the random part.
    for (int seed = 1; seed <= 50; ++seed) {
        const QList<int> items = SpotCheck::Items(snapshot, changed, quint32(seed));
        QCOMPARE(items.size(), SpotCheck::kRandomItems + ends.size());
        QVERIFY(std::is_sorted(items.cbegin(), items.cend()));
        QCOMPARE(QSet<int>(items.cbegin(), items.cend()).size(), items.size());
        for (const int end : ends)
            QVERIFY(items.contains(end));
        for (const int item : items) {
            // Ends may be written items, so the checks for random picks do not apply to them.
            if (ends.contains(item))
                continue;
            QVERIFY2(!changed.contains(item), qPrintable(QString::number(item)));
            QVERIFY2(snapshot.IsKnown(item), qPrintable(QString::number(item)));
            QVERIFY(item > 1 && item < kLast);
        }
    }
}

void TestGoodsChangeList::spotCheckFollowsItsSeed()
{
    const GoodsFixture fixture;
    const GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    const QList<int> first = SpotCheck::Items(snapshot, {}, 7);
    QCOMPARE(SpotCheck::Items(snapshot, {}, 7), first);
    QVERIFY(SpotCheck::Items(snapshot, {}, 8) != first);
    // Over many seeds the choice reaches across the base.
    QSet<int> reached;
    // Dividing by 1000 sorts the picks into groups: item 1 falls into group 0 and 6000 alone into
    // group 6, so groups 1 to 5 can only come from random picks.
    for (quint32 seed = 0; seed < 100; ++seed) {
        for (const int item : SpotCheck::Items(snapshot, {}, seed))
            reached.insert(item / 1000);
    }
    QCOMPARE(reached.size(), 7); // 0 to 5 and the last item's 6
}

void TestGoodsChangeList::spotCheckTakesFewerWhenFewAreLeft()
{
    const GoodsFixture fixture;
    GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    QList<int> changed;
    // Leaves six untouched items, 500 to 5500 in steps of 1000. All six are read along with the
    // two ends, so running short gives a smaller list and not a choice of written items.
    for (int item = 1; item <= kLast; ++item) {
        if (item % 1000 != 500)
            changed.append(item);
    }
    QCOMPARE(SpotCheck::Items(snapshot, changed, 3),
             QList<int>({1, 500, 1500, 2500, 3500, 4500, 5500, kLast}));
}

void TestGoodsChangeList::spotCheckFindsTheFirstDifference()
{
    GoodsFixture fixture;
    const GoodsSnapshot snapshot(fixture.Key, fixture.Goods);
    GoodsFixture read;
    read.Goods.SetCells(GoodsSchema::GridColumn::Name, 2, u"молоко"_s); // stored alike
    read.Goods.SetCells(GoodsSchema::GridColumn::Price, 3, u"450.01"_s);
    read.Goods.SetCells(GoodsSchema::GridColumn::Department, 6000, u"8"_s);
    // Item 2 differs only in letter case and is passed over, so item 3, with 450.01 against
    // 450.00, comes first.
    QCOMPARE(SpotCheck::FirstDifference(snapshot, read.Goods, {1, 2, 3, 6000}), 3);
    // Item 3 still differs here but is not in the list: only the listed items are compared.
    QCOMPARE(SpotCheck::FirstDifference(snapshot, read.Goods, {1, 2, 6000}), kLast);
    QCOMPARE(SpotCheck::FirstDifference(snapshot, read.Goods, {1, 2, 4}), std::nullopt);
    QCOMPARE(SpotCheck::DifferenceMessage(3),
             u"Содержимое ККТ отличается от сохранённого снимка: товар 3"_s);
}

QTEST_GUILESS_MAIN(TestGoodsChangeList)
#include "tst_goodschangelist.moc"
