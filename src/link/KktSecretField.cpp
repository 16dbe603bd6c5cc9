// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktSecretField.h"

#include <QString>

namespace KktSecretField {

namespace {

// Each operator is a row of the operators' table; the password is its field 3.
constexpr quint8 kOperatorTable = 0;
constexpr quint8 kOperatorPasswordField = 3;

// The GSM module's table: one row per parameter, a field per 24-character piece.
constexpr quint8 kGsmTable = 5;
constexpr quint8 kGsmPin = 4;
constexpr quint8 kGsmLogin = 6;
constexpr quint8 kGsmPassword = 7;

} // namespace

bool IsSecret(quint8 table, quint8 row, quint8 field)
{
    if (table == kOperatorTable)
        return field == kOperatorPasswordField;
    if (table == kGsmTable)
        return row == kGsmPin || row == kGsmLogin || row == kGsmPassword;
    return false;
}

QString Masked(const QString& text)
{
    return QString(text.size(), u'*');
}

} // namespace KktSecretField
