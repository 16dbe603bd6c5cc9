// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/KeyRule.h"

#include "params/ValueLists.h"
#include "common/Windows1251.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kNarrowFontLimit = 24;
constexpr int kWideFontLimit = 12;

bool IsDigit(QChar character)
{
    // Only ASCII digits pass; QChar::isDigit would also take the digits of other scripts.
    return character >= u'0' && character <= u'9';
}

constexpr QChar kPoint = u'.';
constexpr QChar kDecimalComma = u',';

} // namespace

KeyRule KeyRule::FontText(QStringView fontCell)
{
    return UpperText(fontCell == ValueLists::NarrowFont ? kNarrowFontLimit : kWideFontLimit);
}

KeyRule KeyRule::LimitedTo(int maxLength) const
{
    KeyRule limited = *this;
    // NoLimit is -1, so std::min alone would choose it and lose maxLength.
    limited.m_limit = m_limit == NoLimit ? maxLength : std::min(m_limit, maxLength);
    return limited;
}

QChar KeyRule::Accept(QChar typed, QStringView currentText) const
{
    // Control characters would break the line-based files the cells go to.
    if (!typed.isPrint() || !Windows1251::canEncode(typed))
        return {};
    // NoLimit is tested first, since every length is at least -1 and an unlimited rule would
    // refuse every key.
    if (m_limit != NoLimit && currentText.size() >= m_limit)
        return {};
    switch (m_accepts) {
    case Accepts::Anything:
        return m_upperCase ? Windows1251::toUpper(typed) : typed;
    case Accepts::Digits:
        return IsDigit(typed) ? typed : QChar();
    case Accepts::Price:
        if (typed == kDecimalComma)
            typed = kPoint;
        // The comma is a point by now, so typing "," into "12.5" is refused as a second point.
        if (IsDigit(typed) || (typed == kPoint && !currentText.contains(kPoint)))
            return typed;
        return {};
    case Accepts::DigitsAndPoints:
        return IsDigit(typed) || typed == kPoint ? typed : QChar();
    }
    return {};
}

// Stops at the first refused character, with Text holding only what came before it: "1e5" leaves
// "1". Refusal has to be checked before Text is used.
KeyRule::NumberPaste KeyRule::PasteNumber(QStringView kept, QStringView pasted) const
{
    Q_ASSERT(HoldsNumber());
    const QString refused = u"Вставка отменена: "_s;
    NumberPaste paste;
    paste.Text.reserve(pasted.size());
    for (QChar character : pasted) {
        if (m_accepts == Accepts::Price && character == kDecimalComma)
            character = kPoint;
        const bool point = character == kPoint && m_accepts != Accepts::Digits;
        if (!IsDigit(character) && !point) {
            switch (m_accepts) {
            case Accepts::Price:
                paste.Refusal = refused + u"цена вводится цифрами с одной точкой."_s;
                break;
            case Accepts::DigitsAndPoints:
                paste.Refusal = refused + u"поле принимает только цифры и точки."_s;
                break;
            default:
                paste.Refusal = refused + u"поле принимает только цифры."_s;
            }
            return paste;
        }
        paste.Text.append(character);
    }
    // Only the kept text counts, not the part being replaced: pasting ",75" over the ".50" of
    // "12.50" keeps "12" and passes with one point.
    if (m_accepts == Accepts::Price && kept.count(kPoint) + paste.Text.count(kPoint) > 1) {
        paste.Refusal = refused + u"в цене может быть только одна точка."_s;
        return paste;
    }
    // Here too the replaced part is left out, unlike in Accept. With a limit of 13, 10 kept
    // characters and 3 pasted ones fit, while 4 are refused.
    if (m_limit != NoLimit && kept.size() + paste.Text.size() > m_limit)
        paste.Refusal = refused + u"поле принимает не более %1 знаков."_s.arg(m_limit);
    return paste;
}
