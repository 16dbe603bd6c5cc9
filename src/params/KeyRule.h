#pragma once

#include <QChar>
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
    // Digits and one '.', the only decimal separator of a price.
    static KeyRule Price(int limit) { return KeyRule(Accepts::Price, false, limit); }

    // The character the text receives when the user types typed into a cell that
    // holds currentText, or a null character when it is refused. The limit looks
    // at the whole current text, whatever part of it is selected.
    QChar Accept(QChar typed, QStringView currentText) const;
    // How long the text may grow: NoLimit or a number of characters.
    int Limit() const { return m_limit; }

    bool operator==(const KeyRule&) const = default;

private:
    enum class Accepts
    {
        Anything,
        Digits,
        Price,
    };

    constexpr KeyRule(Accepts accepts, bool upperCase, int limit)
        : m_accepts(accepts), m_upperCase(upperCase), m_limit(limit)
    {
    }

    Accepts m_accepts;
    bool m_upperCase;
    int m_limit;
};
