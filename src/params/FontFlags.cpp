// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/FontFlags.h"

#include "params/ValueLists.h"

namespace FontFlags {

quint8 FontFlag(QStringView cell)
{
    // The match is exact, case and blanks included, so "узкий" or "Узкий " goes out as Wide.
    return cell == ValueLists::NarrowFont ? Narrow : Wide;
}

QString FontText(quint8 flag)
{
    return (flag == Narrow ? ValueLists::NarrowFont : ValueLists::WideFont).toString();
}

} // namespace FontFlags
