// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// A group's calculation feature, VAT rate and taxation system travel to the
// register as one four-digit code: feature "00".."11", VAT digit, taxation digit.
namespace GroupCodes {

struct GroupCells
{
    QString Feature;
    QString Vat;
    QString Taxation;

    bool operator==(const GroupCells&) const = default;
};

// Nothing when the feature is none of the twelve items: the register must not
// get a code for such a group. A VAT text outside its list gives the digit 0, a
// taxation text outside its list the digit 9.
std::optional<QString> BuildGroupCode(const GroupCells& cells);
// Each of the three cells by itself: the item of its code, or empty when the
// code names none.
GroupCells ParseGroupCode(QStringView code);

} // namespace GroupCodes
