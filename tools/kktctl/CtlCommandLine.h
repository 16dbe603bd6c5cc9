// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CtlRequest.h"

#include <QStringList>

class QCommandLineParser;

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

    // The speeds the connection settings offer, fastest first: what find tries.
    static QList<qint32> offeredSpeeds();

private:
    struct Options;

    // Each returns false with m_message set when the command line is wrong.
    bool parseConnection(const QCommandLineParser& parser, const Options& options);
    bool parseParamCommand(const QCommandLineParser& parser, const Options& options,
                           const QStringList& arguments);
    bool parseItemCommand(const QCommandLineParser& parser, const Options& options,
                          const QStringList& arguments);
    bool parseTransferCommand(const QCommandLineParser& parser, const Options& options,
                              const QStringList& arguments);
    bool parseFind(const QCommandLineParser& parser, const Options& options);

    // A whole number from lowest to highest; otherwise nothing, with m_message set.
    std::optional<qint64> number(const QString& what, const QString& text, qint64 lowest,
                                 qint64 highest);
    bool windows1251Text(const QString& what, const QString& text);
    bool fail(const QString& message);

    CtlRequest m_request;
    QString m_message;
};
