// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CtlRequest.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The result object that --json prints: what was done, counts, differences and
// the exit status, gathered while the command runs.
class CtlReport final
{
public:
    // Its command and whether it is printed, in place of the lines for people,
    // as the request asks.
    explicit CtlReport(const CtlRequest& request);

    bool isJson() const { return m_json; }

    void set(const QString& key, const QJsonValue& value);
    // Appends to the array under key.
    void append(const QString& key, const QJsonValue& value);

    // One line of JSON with "exitStatus" and "result": for a run that compares,
    // "equal", "differs" or "failed"; otherwise the exit status again.
    QByteArray json(int exitStatus) const;

private:
    QJsonObject m_object;
    bool m_json;
    bool m_verifies;
};
