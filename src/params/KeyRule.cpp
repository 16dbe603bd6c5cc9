#include "params/KeyRule.h"

#include "params/ValueLists.h"
#include "common/Windows1251.h"

namespace {

constexpr int kNarrowFontLimit = 24;
constexpr int kWideFontLimit = 12;

bool IsDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

} // namespace

KeyRule KeyRule::FontText(QStringView fontCell)
{
    return UpperText(fontCell == ValueLists::NarrowFont ? kNarrowFontLimit : kWideFontLimit);
}

QChar KeyRule::Accept(QChar typed, QStringView currentText) const
{
    // Control characters would break the line-based files the cells go to.
    if (!typed.isPrint() || !Windows1251::canEncode(typed))
        return {};
    if (m_limit != NoLimit && currentText.size() >= m_limit)
        return {};
    switch (m_accepts) {
    case Accepts::Anything:
        return m_upperCase ? Windows1251::toUpper(typed) : typed;
    case Accepts::Digits:
        return IsDigit(typed) ? typed : QChar();
    case Accepts::Price:
        if (IsDigit(typed) || (typed == u'.' && !currentText.contains(u'.')))
            return typed;
        return {};
    }
    return {};
}
