// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktSecretField.h"

#include "link/KktTables.h"

#include <QString>

namespace KktSecretField {

namespace {

// An operator's password is field 3 of the operator's row.
constexpr quint8 kOperatorPasswordField = 3;

// GSM parameters by row; a long value spans several fields of its row.
constexpr quint8 kGsmPin = 4;
constexpr quint8 kGsmLogin = 6;
constexpr quint8 kGsmPassword = 7;

} // namespace

bool IsSecret(quint8 table, quint8 row, quint8 field)
{
    if (table == KktTables::Operators)
        return field == kOperatorPasswordField;
    if (table == KktTables::Gsm)
        return row == kGsmPin || row == kGsmLogin || row == kGsmPassword;
    return false;
}

QString Masked(const QString& text)
{
    return QString(text.size(), u'*');
}

} // namespace KktSecretField
