// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterRig.h"

#include "link/ConnectionFromSettings.h"

// Builds the emulator, transport and link on one another, in member order; start() then runs the
// emulator and copies its port into the settings.
RegisterRig::RegisterRig()
    : m_sim(QStringLiteral(KKT_BIN_DIR)), m_transport(m_sim.programDir()), m_link(m_transport)
{
}

bool RegisterRig::start(const QStringList& options, qint32 timeOut, qint32 kktNumber)
{
    if (!m_sim.start(options)) {
        qWarning("%s", qPrintable(m_sim.errorString()));
        return false;
    }
    m_settings.Port.Name = m_sim.comName();
    m_settings.Port.Speed = 19200;
    m_settings.Port.TimeOut = timeOut;
    m_settings.NumKKT = kktNumber;
    return true;
}

bool RegisterRig::stop()
{
    // Tested first because KktSimProcess::stop() returns false when nothing runs.
    return !m_sim.isRunning() || m_sim.stop();
}

KktConnection RegisterRig::connection() const
{
    return ConnectionFromSettings(m_settings);
}
