// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlReport.h"

#include "CtlExitStatus.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

// Collects a run's facts under keys the caller picks, then renders them as one object with the
// outcome added last. Whether the run compares is taken from the request here, since it decides
// how the exit status is worded.
CtlReport::CtlReport(const CtlRequest& request)
    : m_json(request.json), m_verifies(request.verifies())
{
    m_object.insert(u"command"_s, request.name);
}

void CtlReport::set(const QString& key, const QJsonValue& value)
{
    m_object.insert(key, value);
}

void CtlReport::append(const QString& key, const QJsonValue& value)
{
    // A missing key gives an empty array, so the first append creates it. The array is a copy and
    // must be inserted back.
    QJsonArray array = m_object.value(key).toArray();
    array.append(value);
    m_object.insert(key, array);
}

QByteArray CtlReport::json(int exitStatus) const
{
    QJsonObject object = m_object;
    object.insert(u"exitStatus"_s, exitStatus);
    // A comparing run with status 100 reads "differs", with 65 "failed"; a plain run with 3 gives
    // the number 3.
    if (!m_verifies)
        object.insert(u"result"_s, exitStatus);
    else if (exitStatus == 0)
        object.insert(u"result"_s, u"equal"_s);
    else
        object.insert(u"result"_s,
                      exitStatus == CtlExitStatus::Differs ? u"differs"_s : u"failed"_s);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
