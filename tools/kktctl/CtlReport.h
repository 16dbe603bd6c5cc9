// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The result object that --json prints: what was done, counts, differences and
// the exit status, gathered while the command runs.
class CtlReport final
{
public:
    // json: whether the object is printed, in place of the lines for people.
    CtlReport(const QString& command, bool json);

    bool isJson() const { return m_json; }

    void set(const QString& key, const QJsonValue& value);
    // Appends to the array under key.
    void append(const QString& key, const QJsonValue& value);

    // One line of JSON with "result" set to the exit status.
    QByteArray json(int exitStatus) const;

private:
    QJsonObject m_object;
    bool m_json;
};
