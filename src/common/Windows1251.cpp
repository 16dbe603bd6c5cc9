// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Windows1251.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Characters of the bytes 0x80 to 0xBF; 0x00-0x7F are ASCII and 0xC0-0xFF are
// U+0410 to U+044F.
constexpr std::array<char16_t, 64> kHighPage = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

using Mapping = std::pair<char16_t, unsigned char>;

// The high page sorted by character, for a binary search when encoding.
constexpr std::array<Mapping, 64> sortedHighPage()
{
    // Pairs compare by character first, so sorting them orders the table for lookUp. Entry 8, for
    // example, becomes {0x20AC, 0x88}.
    std::array<Mapping, 64> table{};
    for (std::size_t i = 0; i < kHighPage.size(); ++i)
        table[i] = {kHighPage[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(table.begin(), table.end());
    return table;
}

// Derived from kHighPage at compile time, so encoding and decoding cannot disagree.
constexpr std::array<Mapping, 64> kEncodeTable = sortedHighPage();

// Ends of the one unbroken run: 64 characters that fill the bytes 0xC0 to 0xFF in the same order.
constexpr char16_t kCapitalA = 0x0410;
constexpr char16_t kSmallYa = 0x044F;
constexpr unsigned char kNoCharacter = '?';

// Returns the byte for a character, or -1 when the code page lacks it.
int lookUp(char16_t unicode)
{
    if (unicode < 0x80)
        return unicode;
    // U+0416 is 6 past U+0410, so it becomes 0xC6.
    if (unicode >= kCapitalA && unicode <= kSmallYa)
        return 0xC0 + (unicode - kCapitalA);
    // Byte 0 makes the probe no greater than the pair holding the same character, so the search
    // cannot step past it.
    const auto found =
        std::lower_bound(kEncodeTable.begin(), kEncodeTable.end(), Mapping{unicode, 0});
    // The search gives the first entry not below the probe, which may be another character or the
    // end.
    if (found != kEncodeTable.end() && found->first == unicode)
        return found->second;
    return -1;
}

} // namespace

// The '?' is lossy; canEncode tells a replaced character from a real '?'.
char Windows1251::encode(QChar character)
{
    const int byte = lookUp(character.unicode());
    return static_cast<char>(byte < 0 ? kNoCharacter : byte);
}

QByteArray Windows1251::encode(QStringView text)
{
    QByteArray bytes;
    // Each UTF-16 unit gives at most one byte, so this is enough room.
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF (an emoji) takes two UTF-16 units but is one
        // character, so it becomes one '?'.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes.append(static_cast<char>(kNoCharacter));
            // Skips the low half as well. A surrogate without its partner goes through encode and
            // also gives one '?'.
            ++i;
            continue;
        }
        bytes.append(encode(text[i]));
    }
    return bytes;
}

QChar Windows1251::decode(char byte)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative.
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80)
        return QChar(static_cast<char16_t>(value));
    if (value >= 0xC0)
        return QChar(static_cast<char16_t>(kCapitalA + (value - 0xC0)));
    return QChar(kHighPage[value - 0x80]);
}

QString Windows1251::decode(QByteArrayView bytes)
{
    // Uninitialized is fine because the loop fills each position: one byte, one character.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = decode(bytes[i]);
    return text;
}

bool Windows1251::canEncode(QChar character)
{
    return lookUp(character.unicode()) >= 0;
}

// True for an empty text; false for a surrogate pair, as the table has neither half.
bool Windows1251::canEncode(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return canEncode(c); });
}

char Windows1251::toUpper(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    // Both ranges lie 0x20 above their capitals: 0xE6 becomes 0xC6.
    if ((value >= 'a' && value <= 'z') || value >= 0xE0)
        return static_cast<char>(value - 0x20);
    if (value == 0xB8) // ё
        return static_cast<char>(0xA8);
    return byte;
}

QByteArray Windows1251::toUpper(QByteArrayView bytes)
{
    QByteArray upper(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        upper[i] = toUpper(bytes[i]);
    return upper;
}

// Goes through the byte, so a character outside the code page comes back as it was.
QChar Windows1251::toUpper(QChar character)
{
    const int byte = lookUp(character.unicode());
    if (byte < 0)
        return character;
    return decode(toUpper(static_cast<char>(byte)));
}

// Length never changes, unlike Unicode upper-casing, which can turn one character into two.
QString Windows1251::toUpper(QStringView text)
{
    QString upper(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        upper[i] = toUpper(text[i]);
    return upper;
}
