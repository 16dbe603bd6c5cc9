// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QStringView>
#include <array>

// The item lists of the parameter editor's drop-downs. The number at the head of
// a feature, VAT or taxation item is the code the register stores for it.
namespace ValueLists {

enum class Kind
{
    Font,
    Feature,
    Vat,
    Taxation,
};

inline constexpr QStringView NarrowFont = u"Узкий";
inline constexpr QStringView WideFont = u"Широкий";

inline constexpr std::array<QStringView, 2> FontTypes = {NarrowFont, WideFont};

inline constexpr std::array<QStringView, 12> CalcFeatures = {
    u"00 - Временный запрет работы секционной клавиши",
    u"01 - ТОВАР, за исключением подакцизного товара",
    u"02 - ПОДАКЦИЗНЫЙ ТОВАР",
    u"03 - РАБОТА",
    u"04 - УСЛУГА",
    u"05 - УСЛУГА, с признаком \"банковский платежный агент\"",
    u"06 - УСЛУГА, с признаком \"банковский платежный субагент\"",
    u"07 - УСЛУГА, с признаком \"платежный агент\"",
    u"08 - УСЛУГА, с признаком \"платежный субагент\"",
    u"09 - УСЛУГА, с признаком \"поверенный\"",
    u"10 - УСЛУГА, с признаком \"комиссионер\"",
    u"11 - УСЛУГА, с признаком \"агент\"",
};

inline constexpr std::array<QStringView, 6> VatRates = {
    u"1 - Ставка НДС 18%",
    u"2 - Ставка НДС 10%",
    u"3 - Ставка НДС расчетная 18/118",
    u"4 - Ставка НДС расчетная 10/110",
    u"5 - Ставка НДС 0%",
    u"6 - НДС не облагается",
};

inline constexpr std::array<QStringView, 6> TaxSystems = {
    u"1 - Общая",
    u"2 - Упрощенная доход",
    u"3 - Упрощенная доход минус расход",
    u"4 - Единый налог на вмененный доход",
    u"5 - Единый сельскохозяйственный налог",
    u"6 - Патентная система налогообложения",
};

// The VAT text that the bank payment agent and subagent features (05, 06) put
// into their group's VAT cell: no code in front, so it is none of the six rates.
inline constexpr QStringView VatNotTaxed = u"НДС не облагается";

// The items of a list, in order.
QStringList Items(Kind kind);
// The position of a text in a list, -1 when it is none of the items.
int IndexOf(Kind kind, QStringView text);

} // namespace ValueLists
