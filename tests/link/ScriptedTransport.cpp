// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedTransport.h"

// Records the name of each call in order, with the arguments of open, write and read, and hands
// back the prepared result of open and the prepared answers.
bool ScriptedTransport::open(const QString& portName, qint32 speed, qint32 readTimeoutMs)
{
    calls.append(QStringLiteral("open"));
    openedPort = portName;
    openedSpeed = speed;
    openedTimeOut = readTimeoutMs;
    return openSucceeds;
}

void ScriptedTransport::close()
{
    calls.append(QStringLiteral("close"));
}

void ScriptedTransport::purge()
{
    calls.append(QStringLiteral("purge"));
}

void ScriptedTransport::write(QByteArrayView bytes)
{
    calls.append(QStringLiteral("write"));
    written.append(bytes.toByteArray());
}

QByteArray ScriptedTransport::read(qsizetype maxBytes)
{
    calls.append(QStringLiteral("read"));
    readLengths.append(maxBytes);
    // Each read takes one whole answer off the queue; bytes beyond maxBytes are lost.
    return answers.isEmpty() ? QByteArray() : answers.dequeue().left(maxBytes);
}
