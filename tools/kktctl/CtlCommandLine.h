#pragma once

#include "CtlRequest.h"

#include <QStringList>

// The command line of kktctl:
//   kktctl [--port COMn] [--speed N] [--timeout MS] [--kkt N] COMMAND ARGUMENTS
//   kktctl goods convert IN OUT
// Every number and text is checked here, so nothing reaches the line from a
// command line that is wrong.
class CtlCommandLine final
{
public:
    enum class Outcome
    {
        Run,
        // A goods base file conversion, without the register.
        ConvertGoods,
        Help,
        Error
    };

    // arguments include the program name, as QCoreApplication::arguments() gives them.
    Outcome parse(const QStringList& arguments);

    const CtlRequest& request() const { return m_request; }
    // The help text after Outcome::Help, the reason after Outcome::Error.
    const QString& message() const { return m_message; }

    static QString helpText();

private:
    CtlRequest m_request;
    QString m_message;
};
