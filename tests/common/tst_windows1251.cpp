// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Windows1251.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Pins down the conversion between Windows-1251 bytes and QChar or QString, and an upper-casing
// that exists for both forms. Round trips over the 256 byte values show that decoding and encoding
// undo each other. Fixed pairs of byte and Unicode value are needed besides, since a round trip
// would also pass with two characters swapped. Text outside the code page must encode to question
// marks and be refused by canEncode. A slot ending in _data fills the rows that Qt Test feeds to
// the slot of the same name, and the tests share no state.
class TestWindows1251 final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteRoundTrips();
    void knownCharacters_data();
    void knownCharacters();
    void cyrillicCapitals();
    void outsideCodePage_data();
    void outsideCodePage();
    void upperCase_data();
    void upperCase();
    void upperCaseBytes();
};

void TestWindows1251::everyByteRoundTrips()
{
    QByteArray allBytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach 256.
    for (int byte = 0; byte < 256; ++byte)
        allBytes.append(static_cast<char>(byte));

    const QString text = Windows1251::decode(allBytes);
    QCOMPARE(text.size(), 256);
    QVERIFY(Windows1251::canEncode(text));
    QCOMPARE(Windows1251::encode(text), allBytes);

    QSet<QChar> distinct;
    for (int byte = 0; byte < 256; ++byte) {
        const QChar character = Windows1251::decode(static_cast<char>(byte));
        // The overload for one character must agree with the one for a whole array, position by
        // position.
        QCOMPARE(character, text[byte]);
        // Where char is signed, byte 0xC0 would come back as -64 and not equal 192, hence the cast
        // before comparing.
        QCOMPARE(static_cast<unsigned char>(Windows1251::encode(character)), byte);
        distinct.insert(character);
    }
    QCOMPARE(distinct.size(), 256);
}

void TestWindows1251::knownCharacters_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");

    QTest::newRow("NUL") << 0x00 << 0x0000;
    QTest::newRow("A") << 0x41 << 0x0041;
    QTest::newRow("DEL") << 0x7F << 0x007F;
    QTest::newRow("Ђ") << 0x80 << 0x0402;
    QTest::newRow("euro") << 0x88 << 0x20AC;
    // The code page assigns nothing to 0x98; it decodes to the code point of the same value, which
    // lets this byte survive a round trip too.
    QTest::newRow("unassigned 0x98") << 0x98 << 0x0098;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("Ё") << 0xA8 << 0x0401;
    QTest::newRow("«") << 0xAB << 0x00AB;
    QTest::newRow("ё") << 0xB8 << 0x0451;
    QTest::newRow("№") << 0xB9 << 0x2116;
    QTest::newRow("»") << 0xBB << 0x00BB;
    QTest::newRow("ї") << 0xBF << 0x0457;
    QTest::newRow("А") << 0xC0 << 0x0410;
    QTest::newRow("Я") << 0xDF << 0x042F;
    QTest::newRow("а") << 0xE0 << 0x0430;
    QTest::newRow("я") << 0xFF << 0x044F;
}

void TestWindows1251::knownCharacters()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);

    QCOMPARE(Windows1251::decode(static_cast<char>(byte)).unicode(), unicode);
    QCOMPARE(static_cast<unsigned char>(Windows1251::encode(QChar(unicode))), byte);
    QVERIFY(Windows1251::canEncode(QChar(unicode)));
}

void TestWindows1251::cyrillicCapitals()
{
    const QString capitals = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_s;
    // Ё follows Е in the alphabet but lies outside the unbroken run 0xC0 to 0xDF, so 0xA8 stands
    // between 0xC5 and 0xC6.
    const QByteArray bytes = "\xC0\xC1\xC2\xC3\xC4\xC5\xA8\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
                             "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"_ba;
    QCOMPARE(capitals.size(), 33);
    QCOMPARE(Windows1251::encode(capitals), bytes);
    QCOMPARE(Windows1251::decode(bytes), capitals);
}

void TestWindows1251::outsideCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // The emoji takes two UTF-16 units but gives one question mark, while the two Chinese
    // characters below give two.
    QTest::newRow("emoji") << u"😀"_s << "?"_ba;
    QTest::newRow("emoji between letters") << u"a😀б"_s << "a?\xE1"_ba;
    QTest::newRow("Chinese") << u"中文"_s << "??"_ba;
    // Keeping just the low byte of U+00C4 would give 0xC4, which is Д in this code page.
    QTest::newRow("Latin-1 letter") << u"Ä"_s << "?"_ba;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "?"_ba;
}

void TestWindows1251::outsideCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(Windows1251::encode(text), bytes);
    QVERIFY(!Windows1251::canEncode(text));
}

void TestWindows1251::upperCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");

    QTest::newRow("Latin") << u"abcxyz ABC"_s << u"ABCXYZ ABC"_s;
    QTest::newRow("Cyrillic alphabet")
        << u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_s << u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_s;
    QTest::newRow("ё") << u"ёлка"_s << u"ЁЛКА"_s;
    QTest::newRow("capitals stay") << u"ЁЖЯ"_s << u"ЁЖЯ"_s;
    QTest::newRow("digits and signs stay") << u"№ 12-3; «x»"_s << u"№ 12-3; «X»"_s;
    // Only a-z, а-я and ё change; the other letters of the code page stay.
    QTest::newRow("Ukrainian and Serbian letters stay") << u"ўїєіђ"_s << u"ўїєіђ"_s;
    // Unicode's capital of U+00B5 is the Greek U+039C, which has no byte here, so a plain
    // QChar::toUpper would leave the code page.
    QTest::newRow("micro sign stays") << u"µ"_s << u"µ"_s;
    QTest::newRow("outside the code page stays") << u"äß中"_s << u"äß中"_s;
}

void TestWindows1251::upperCase()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);

    QCOMPARE(Windows1251::toUpper(text), upper);
    // Text with characters outside the code page would turn into question marks, so the byte form
    // is compared only for rows that encode.
    if (Windows1251::canEncode(text))
        QCOMPARE(Windows1251::toUpper(Windows1251::encode(text)), Windows1251::encode(upper));
}

void TestWindows1251::upperCaseBytes()
{
    // The byte and the character forms agree on every byte, and exactly the 59
    // small letters (a-z, а-я, ё) change.
    int changed = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char value = static_cast<char>(byte);
        const char upper = Windows1251::toUpper(value);
        QCOMPARE(Windows1251::decode(upper), Windows1251::toUpper(Windows1251::decode(value)));
        if (upper != value) {
            ++changed;
            QVERIFY(Windows1251::decode(value).isLower());
            QCOMPARE(Windows1251::decode(upper), Windows1251::decode(value).toUpper());
        }
    }
    QCOMPARE(changed, 26 + 32 + 1);
}

QTEST_APPLESS_MAIN(TestWindows1251)
#include "tst_windows1251.moc"
