// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the range boxes and the go-to-item box as plain functions: the
// message and the box at fault for each kind of text, with no frame around them.
#include "params/TarnInputChecks.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using TarnInputChecks::RangeBox;

namespace {

// The checks compare each message whole, line break included, so one changed character in the
// checker's wording fails the rows that use it.
const QString kBadStart = u"ВНИМАНИЕ!\r\nНеверно введено значение начала диапазона!"_s;
const QString kBadEnd = u"ВНИМАНИЕ!\r\nНеверно введено значение конца диапазона!"_s;
const QString kZeroStart = u"ВНИМАНИЕ!\r\nЗначение начала диапазона не может начинаться с 0!"_s;

// "ok", "silent", "from" or "to": how a range is taken.
QString Verdict(const std::optional<TarnInputChecks::RangeRefusal>& refusal)
{
    // No refusal at all means the range is accepted. This must be tested first, because the lines
    // below look inside the refusal.
    if (!refusal)
        return u"ok"_s;
    // AtFault is optional in its own right. A refusal without a box is the silent kind, and the
    // test here keeps the next line from dereferencing an empty optional.
    if (!refusal->AtFault)
        return u"silent"_s;
    return *refusal->AtFault == RangeBox::From ? u"from"_s : u"to"_s;
}

} // namespace

// Qt Test calls each _data function first and then runs the function of the same name once per
// row, so a new case is one more row. The rows also pin the order of the checks, by texts that
// break two rules at once.
class TestTarnInputChecks final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkRange_data();
    void checkRange();
    void checkGoodsItem_data();
    void checkGoodsItem();
};

void TestTarnInputChecks::checkRange_data()
{
    QTest::addColumn<QString>("fromText");
    QTest::addColumn<QString>("toText");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("message");

    QTest::newRow("whole operators") << u"1"_s << u"6"_s << 6 << u"ok"_s << QString();
    // Both ends belong to the range and the maximum itself is allowed: 21 to 21 passes with a
    // maximum of 21.
    QTest::newRow("one row at the end") << u"21"_s << u"21"_s << 21 << u"ok"_s << QString();
    QTest::newRow("whole goods") << u"1"_s << u"6000"_s << 6000 << u"ok"_s << QString();
    // The limit applies to the value and not to the length of the text: 0012 is 12, just equal to
    // the maximum.
    QTest::newRow("leading zeros") << u"007"_s << u"0012"_s << 12 << u"ok"_s << QString();
    QTest::newRow("from empty") << QString() << u"5"_s << 6 << u"from"_s << kBadStart;
    QTest::newRow("both empty") << QString() << QString() << 6 << u"from"_s << kBadStart;
    QTest::newRow("to empty") << u"1"_s << QString() << 6 << u"to"_s << kBadEnd;
    // A missing end is reported before a start of 0. With 6 as the end, the same start gives the
    // zero message in the next row.
    QTest::newRow("to empty after from 0") << u"0"_s << QString() << 6 << u"to"_s << kBadEnd;
    QTest::newRow("from 0") << u"0"_s << u"6"_s << 6 << u"from"_s << kZeroStart;
    QTest::newRow("from 00") << u"00"_s << u"5"_s << 6000 << u"from"_s << kZeroStart;
    QTest::newRow("from beyond") << u"7"_s << u"6"_s << 6 << u"from"_s << kBadStart;
    QTest::newRow("to beyond") << u"1"_s << u"6001"_s << 6000 << u"to"_s << kBadEnd;
    // Both numbers lie within 1 to 6000, so only their order is wrong, and the start box takes the
    // blame.
    QTest::newRow("to before from") << u"5"_s << u"3"_s << 6000 << u"from"_s << kBadStart;
    // An end of 0 gets no message of its own. It counts as an end before the start, since 0 is
    // less than 3.
    QTest::newRow("to 0") << u"3"_s << u"0"_s << 6000 << u"from"_s << kBadStart;
    // A box that holds no number is refused without a word.
    QTest::newRow("from no number") << u"1a"_s << u"5"_s << 21 << u"silent"_s << QString();
    // The start is good here. The two rows below show that a start at fault is reported even
    // though the end is no number.
    QTest::newRow("to no number") << u"2"_s << u"x"_s << 12 << u"silent"_s << QString();
    QTest::newRow("from 0, to no number") << u"0"_s << u"x"_s << 12 << u"from"_s << kZeroStart;
    QTest::newRow("from beyond, to no number") << u"13"_s << u"x"_s << 12 << u"from"_s << kBadStart;
}

void TestTarnInputChecks::checkRange()
{
    QFETCH(QString, fromText);
    QFETCH(QString, toText);
    QFETCH(int, maximum);
    QFETCH(QString, verdict);
    QFETCH(QString, message);

    const auto refusal = TarnInputChecks::CheckRange(fromText, toText, maximum);
    QCOMPARE(Verdict(refusal), verdict);
    // A silent refusal and an accepted range both give an empty message, which is why the verdict
    // is compared as well.
    QCOMPARE(refusal ? refusal->Message : QString(), message);
}

void TestTarnInputChecks::checkGoodsItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("first") << u"1"_s << QString();
    QTest::newRow("last") << u"6000"_s << QString();
    QTest::newRow("leading zero") << u"0042"_s << QString();
    QTest::newRow("empty") << QString() << u"ВНИМАНИЕ!\r\nНе введён номер товара!"_s;
    QTest::newRow("0") << u"0"_s << u"ВНИМАНИЕ!\r\nНомер товара не может быть 0!"_s;
    QTest::newRow("0000") << u"0000"_s << u"ВНИМАНИЕ!\r\nНомер товара не может быть 0!"_s;
    // 6000 passes above and 6001 is the first number refused, so these two rows hold the limit
    // from both sides.
    QTest::newRow("6001") << u"6001"_s << u"ВНИМАНИЕ!\r\nНомер товара не может быть больше 6000!"_s;
    QTest::newRow("9999") << u"9999"_s << u"ВНИМАНИЕ!\r\nНомер товара не может быть больше 6000!"_s;
}

void TestTarnInputChecks::checkGoodsItem()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // A number that passes gives no message, which value_or turns into the empty text of the first
    // three rows.
    QCOMPARE(TarnInputChecks::CheckGoodsItem(text).value_or(QString()), message);
}

QTEST_GUILESS_MAIN(TestTarnInputChecks)
#include "tst_tarninputchecks.moc"
