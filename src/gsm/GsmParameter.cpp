// SPDX-License-Identifier: GPL-3.0-or-later
#include "gsm/GsmParameter.h"

#include "common/Windows1251.h"

#include <algorithm>

namespace {

// Holds the seven GSM settings in one fixed table and answers from it which keys a grid cell takes
// and which number rule suits it. GsmKeyAccepted and GsmNumberRule both look the entry up by grid
// row, so a change of its character set or maximum length reaches both. A row without an entry is
// not restricted.
constexpr QChar kBackspace = u'\b';

// Backspace arrives as a key like any other, so the limited sets have to name it.
bool InCharacterSet(GsmParameter::Characters characters, QChar key)
{
    const bool digit = key >= u'0' && key <= u'9';
    switch (characters) {
    case GsmParameter::Characters::Any:
        return true;
    case GsmParameter::Characters::Digits:
        return digit || key == kBackspace;
    case GsmParameter::Characters::DigitsAndPoint:
        return digit || key == u'.' || key == kBackspace;
    }
    return false;
}

} // namespace

const std::array<GsmParameter, 7>& GsmParameters()
{
    using C = GsmParameter::Characters;
    // Parameters 2 and 3 sit in the grid in the opposite order of their numbers.
    static const std::array<GsmParameter, 7> parameters{{
        {1, 1, u"IP сервера ОФД", u"IP адрес сервера", true, 1, C::DigitsAndPoint, 15},
        {2, 3, u"Порт сервера ОФД", u"Порт сервера", true, 1, C::Digits, 5},
        {3, 2, u"Имя сервера ОФД", u"Имя сервера", true, 3, C::Any, 72},
        {4, 4, u"PIN-код сим карты", u"PIN-код сим карты", true, 1, C::Digits, 4},
        {5, 5, u"APN строка для подключения к Internet",
         u"APN строка для подключения к сети Интернет", false, 1, C::Any, 24},
        {6, 6, u"Логин для подключения к Internet", u"Логин для подключения к сети Интернет", false,
         1, C::Any, 24},
        {7, 7, u"Пароль для подключения к Internet", u"Пароль для подключения к сети Интернет",
         false, 1, C::Any, 24},
    }};
    return parameters;
}

// The pointer leads into the static table and stays valid for the whole run; null for a row
// outside 1 to 7.
const GsmParameter* GsmParameterAtRow(int gridRow)
{
    const auto& parameters = GsmParameters();
    const auto found = std::ranges::find(parameters, gridRow, &GsmParameter::gridRow);
    return found == parameters.end() ? nullptr : &*found;
}

// With the PIN code's maximum of 4, a cell of 3 characters takes another digit and one of 4
// refuses it.
bool GsmKeyAccepted(int gridRow, qsizetype cellLength, QChar key)
{
    const GsmParameter* parameter = GsmParameterAtRow(gridRow);
    if (!parameter)
        return true;
    if (!InCharacterSet(parameter->characters, key))
        return false;
    // At its maximum the cell takes nothing more, Backspace included: characters
    // go with Delete or by selecting them.
    if (cellLength >= parameter->maxLength)
        return false;
    // Matters for the Any set, which has let every character through so far.
    return key == kBackspace || Windows1251::canEncode(key);
}

// Nothing both for a free text parameter and for a row without one.
std::optional<KeyRule> GsmNumberRule(int gridRow)
{
    const GsmParameter* parameter = GsmParameterAtRow(gridRow);
    if (!parameter)
        return std::nullopt;
    switch (parameter->characters) {
    case GsmParameter::Characters::Any:
        break;
    case GsmParameter::Characters::Digits:
        return KeyRule::Digits(parameter->maxLength);
    case GsmParameter::Characters::DigitsAndPoint:
        return KeyRule::DigitsAndPoints(parameter->maxLength);
    }
    return std::nullopt;
}
