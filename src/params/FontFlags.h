// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The font type of a cell and the byte that carries it to and from the register.
namespace FontFlags {

inline constexpr quint8 Narrow = '0';
inline constexpr quint8 Wide = '1';

// '0' for exactly "Узкий", '1' for any other text, the empty one included.
quint8 FontFlag(QStringView cell);
// "Узкий" for '0', "Широкий" for any other byte.
QString FontText(quint8 flag);

} // namespace FontFlags
