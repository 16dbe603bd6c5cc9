// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TransferRefusal.h"

#include "common/Prompter.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace TransferRefusal {

// The flag comes back unchanged, so a caller can stop on true; the prompter only shows the message
// and has no say.
bool Refused(bool transferRunning, Prompter& prompter)
{
    if (transferRunning)
        prompter.information(u"ВНИМАНИЕ!\r\nИдет обмен с ККТ!\r\nДождитесь его окончания."_s);
    return transferRunning;
}

} // namespace TransferRefusal
