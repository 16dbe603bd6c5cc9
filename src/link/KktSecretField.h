// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QString;

// The register's text parameters that hold a secret: the operators' passwords
// and the GSM module's PIN, login and password. No log and no report shows
// their text; every part of the program asks here.
namespace KktSecretField {

bool IsSecret(quint8 table, quint8 row, quint8 field);

// A secret as reports show it: one '*' per character.
QString Masked(const QString& text);

} // namespace KktSecretField
