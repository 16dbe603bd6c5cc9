// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktTextCodec.h"
#include "common/Windows1251.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using KktTextCodec::RawTextFromKkt;
using KktTextCodec::TextFromKkt;
using KktTextCodec::TextToKkt;

namespace {

// Checks the conversion between Windows-1251 bytes and the register's character codes, where
// Cyrillic capitals take the places of small Latin letters and a few signs. TextToKkt and
// TextFromKkt use the letter table in opposite directions but treat other bytes by different
// rules, so only some texts survive the way there and back. RawTextFromKkt leaves the table out
// and drops control bytes.
QByteArray cp1251(const QString& text)
{
    return Windows1251::encode(text);
}

} // namespace

class TestKktTextCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void letterTable_data();
    void letterTable();
    void textToKkt_data();
    void textToKkt();
    void textFromKkt_data();
    void textFromKkt();
    void rawTextFromKkt_data();
    void rawTextFromKkt();
    void everyCapitalRoundTrips();
};

void TestKktTextCodec::letterTable_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<char>("kkt");
    // The two strings are paired by position, so neither may be reordered alone: Ж at index 6 goes
    // with v, В at index 2 with w. Ё is left out because the register has no code for it.
    const QString letters = u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_s;
    const QByteArray kkt("abwgdevzijklmnoprstufhc~{}^yx|`q");
    for (qsizetype i = 0; i < letters.size(); ++i)
        QTest::addRow("%s", qPrintable(letters.mid(i, 1))) << letters.mid(i, 1) << kkt.at(i);
}

void TestKktTextCodec::letterTable()
{
    QFETCH(QString, letter);
    QFETCH(char, kkt);
    QCOMPARE(TextToKkt(cp1251(letter)), QByteArray(1, kkt));
    QCOMPARE(TextFromKkt(QByteArray(1, kkt)), cp1251(letter));
}

// A byte above 0x7F without a table entry becomes a space, so ЁЛКА keeps its four places. Control
// bytes such as tab, CR and LF vanish and shorten the text.
void TestKktTextCodec::textToKkt_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("name") << cp1251(u"ООО РОМАШКА"_s) << QByteArray("ooo roma{ka");
    QTest::newRow("Ё is not in the table") << cp1251(u"ЁЛКА"_s) << QByteArray(" lka");
    QTest::newRow("digits, Latin, punctuation") << QByteArray("IP 10.0.0.1")
                                                << QByteArray("IP 10.0.0.1");
    QTest::newRow("tab and line break dropped") << QByteArray("A\tB\r\nC") << QByteArray("ABC");
    QTest::newRow("DEL passes") << QByteArray("\x7F") << QByteArray("\x7F");
    // Small Cyrillic letters are not raised to capitals here; a caller that wants them kept must
    // upper-case first.
    QTest::newRow("small letters and signs blank")
        << cp1251(u"аяё№«"_s) << QByteArray("     ");
    QTest::newRow("byte 0x80 and 0xBF blank") << QByteArray("\x80\xBF") << QByteArray("  ");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestKktTextCodec::textToKkt()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(TextToKkt(input), expected);
}

void TestKktTextCodec::textFromKkt_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // The explicit length is needed because QByteArray would otherwise stop at the first zero and
    // the padding would never be tested.
    QTest::newRow("name with zero padding") << QByteArray("ooo roma{ka\0\0\0", 14)
                                            << cp1251(u"ООО РОМАШКА"_s);
    QTest::newRow("Latin capitals and digits pass") << QByteArray("TEST 1") << QByteArray("TEST 1");
    QTest::newRow("ends at first zero") << QByteArray("ab\0cd", 5) << cp1251(u"АБ"_s);
    // The literal is split because the b would otherwise be read as another digit of the hex
    // escape.
    QTest::newRow("ends at 0x80") << QByteArray("a\x80" "b") << cp1251(u"А"_s);
    // Not the reverse of writing: TextToKkt passes 0x7F unchanged, but it comes back as N.
    QTest::newRow("DEL reads as N") << QByteArray("\x7F") << QByteArray("N");
    QTest::newRow("CR LF kept") << QByteArray("\r\n") << QByteArray("\r\n");
    QTest::newRow("0x1A to 0x1F kept") << QByteArray("\x1A\x1F") << QByteArray("\x1A\x1F");
    QTest::newRow("other control bytes dropped") << QByteArray("\x01\x09\x0B\x0C\x0E\x19")
                                                 << QByteArray();
    QTest::newRow("high bytes pass") << QByteArray("\x81\xFF") << QByteArray("\x81\xFF");
    QTest::newRow("0x5F passes, 0x5E maps") << QByteArray("_^") << cp1251(u"_Ъ"_s);
}

void TestKktTextCodec::textFromKkt()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(TextFromKkt(input), expected);
}

// Unlike TextFromKkt, a zero is skipped and does not end the text, so a, zero, b gives ab, and
// 0x80 passes instead of ending it.
void TestKktTextCodec::rawTextFromKkt_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("inet with padding") << QByteArray("inet").append(QByteArray(20, '\0'))
                                       << QByteArray("inet");
    QTest::newRow("zero inside dropped") << QByteArray("a\0b", 3) << QByteArray("ab");
    QTest::newRow("control bytes dropped, others pass") << QByteArray("\x01~\x7F\x80\xFF")
                                                        << QByteArray("~\x7F\x80\xFF");
}

void TestKktTextCodec::rawTextFromKkt()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(RawTextFromKkt(input), expected);
}

void TestKktTextCodec::everyCapitalRoundTrips()
{
    // 0xC0 to 0xDF are the 32 capitals А to Я in Windows-1251. Ё lies outside that range, at 0xA8,
    // and would come back as a space.
    for (int byte = 0xC0; byte <= 0xDF; ++byte) {
        const QByteArray letter(1, static_cast<char>(byte));
        QCOMPARE(TextFromKkt(TextToKkt(letter)), letter);
    }
}

QTEST_GUILESS_MAIN(TestKktTextCodec)
#include "tst_kkttextcodec.moc"
