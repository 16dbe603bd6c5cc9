// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KktSimProcess.h"
#include "common/ConnectionSettings.h"
#include "link/KktLink.h"
#include "link/SerialPortTransport.h"

#include <QStringList>

// The register as the program meets it in a test: the emulator kktsim on a real
// pseudo-terminal, the serial transport that opens it, the link over that, and
// the settings that name its port. start() may follow stop(); the transport and
// the link stay, as the program's do.
//
//     RegisterRig rig;
//     QVERIFY(rig.start({u"--silent"_s}, 300));
//     TFrameGsmSetting frame(prompter, rig.link(), rig.settings());
class RegisterRig final
{
public:
    RegisterRig();

    // Starts kktsim with these options and points the settings at it at 19200
    // baud. False, with a warning saying why, when it did not come up.
    bool start(const QStringList& options = {}, qint32 timeOut = 3500, qint32 kktNumber = 0);
    // True when kktsim was not running or stopped cleanly.
    bool stop();

    KktSimProcess& sim() { return m_sim; }
    KktLink& link() { return m_link; }
    TStructSetting& settings() { return m_settings; }
    KktConnection connection() const;

private:
    KktSimProcess m_sim;
    SerialPortTransport m_transport;
    KktLink m_link;
    TStructSetting m_settings;
};
