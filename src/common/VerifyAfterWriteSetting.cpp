// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/VerifyAfterWriteSetting.h"

void VerifyAfterWriteSetting::SetOn(bool on)
{
    if (on == m_on)
        return;
    // Stored before the signal, so a follower that calls IsOn() gets the new value.
    m_on = on;
    Q_EMIT Changed(on);
}
