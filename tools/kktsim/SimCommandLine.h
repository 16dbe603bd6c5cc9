// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SimOptions.h"

#include <QStringList>

// The command line of kktsim.
class SimCommandLine final
{
public:
    enum class Outcome
    {
        Run,
        Help,
        Error
    };

    // arguments include the program name, as QCoreApplication::arguments() gives them.
    Outcome parse(const QStringList& arguments, const QString& defaultPortsDir);

    const SimOptions& options() const { return m_options; }
    // The help or version text after Outcome::Help, the reason after Outcome::Error.
    const QString& message() const { return m_message; }

private:
    SimOptions m_options;
    QString m_message;
};
