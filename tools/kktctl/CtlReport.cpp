// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlReport.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

CtlReport::CtlReport(const QString& command, bool json) : m_json(json)
{
    m_object.insert(u"command"_s, command);
}

void CtlReport::set(const QString& key, const QJsonValue& value)
{
    m_object.insert(key, value);
}

void CtlReport::append(const QString& key, const QJsonValue& value)
{
    QJsonArray array = m_object.value(key).toArray();
    array.append(value);
    m_object.insert(key, array);
}

QByteArray CtlReport::json(int exitStatus) const
{
    QJsonObject object = m_object;
    object.insert(u"result"_s, exitStatus);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
