// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// What a cell or an edit box takes from the keyboard: which characters, whether
// they are upper-cased, and how long the text may grow. Every rule refuses
// control characters and characters that Windows-1251 cannot hold.
class KeyRule final
{
public:
    static constexpr int NoLimit = -1;

    // Any character, unchanged, without a limit.
    static KeyRule AnyText() { return KeyRule(Accepts::Anything, false, NoLimit); }
    // Any character, upper-cased by the Windows-1251 rule.
    static KeyRule UpperText(int limit) { return KeyRule(Accepts::Anything, true, limit); }
    // The texts a font cell allows: 24 characters in the narrow font, 12 in any other.
    static KeyRule FontText(QStringView fontCell);
    // '0' to '9' only.
    static KeyRule Digits(int limit) { return KeyRule(Accepts::Digits, false, limit); }
    // Digits and one '.', the only decimal separator of a price; a ',' counts as
    // '.', since many keyboards put the decimal comma where the point is expected.
    static KeyRule Price(int limit) { return KeyRule(Accepts::Price, false, limit); }
    // Digits and any number of '.', as in an IPv4 address.
    static KeyRule DigitsAndPoints(int limit)
    {
        return KeyRule(Accepts::DigitsAndPoints, false, limit);
    }

    // The same rule with its limit no longer than maxLength (a box's own maximum).
    KeyRule LimitedTo(int maxLength) const;

    // The character the text receives when the user types typed into a cell that
    // holds currentText, or a null character when it is refused. The limit looks
    // at the whole current text, whatever part of it is selected.
    QChar Accept(QChar typed, QStringView currentText) const;
    // How long the text may grow: NoLimit or a number of characters.
    int Limit() const { return m_limit; }

    // A cell that holds a number. A paste changes such a cell whole or not at all:
    // dropping the characters it refuses would turn "1e5" into 15.
    bool HoldsNumber() const { return m_accepts != Accepts::Anything; }

    // What a number cell makes of pasted text put between the texts it keeps
    // (kept: the cell's text without the part the paste replaces).
    struct NumberPaste
    {
        QString Text;    // the pasted text as the cell takes it ("," in a price as ".")
        QString Refusal; // why the cell refuses it; empty when it takes it
    };
    NumberPaste PasteNumber(QStringView kept, QStringView pasted) const;

    bool operator==(const KeyRule&) const = default;

private:
    enum class Accepts
    {
        Anything,
        Digits,
        Price,
        DigitsAndPoints,
    };

    constexpr KeyRule(Accepts accepts, bool upperCase, int limit)
        : m_accepts(accepts), m_upperCase(upperCase), m_limit(limit)
    {
    }

    Accepts m_accepts;
    bool m_upperCase;
    int m_limit;
};
