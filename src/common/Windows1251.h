// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1251, the single-byte Cyrillic code page of every file and of the
// register line. Our own table keeps all 256 bytes round-tripping (0x98 maps to
// U+0098) and behaves the same on every platform.
class Windows1251 final
{
public:
    // The byte a character is written as; '?' for a character outside the code page.
    static char encode(QChar character);
    static QByteArray encode(QStringView text);
    static QChar decode(char byte);
    static QString decode(QByteArrayView bytes);

    static bool canEncode(QChar character);
    static bool canEncode(QStringView text);

    // Upper-casing by the code page's own rule: a-z, а-я and ё; nothing else changes.
    static char toUpper(char byte);
    static QByteArray toUpper(QByteArrayView bytes);
    static QChar toUpper(QChar character);
    static QString toUpper(QStringView text);
};
