// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktTransport.h"

#include <QByteArrayList>
#include <QQueue>
#include <QStringList>

// A transport that plays back scripted answers and records every call, for
// checking the link's exact bytes and its retry rule without a port.
class ScriptedTransport final : public KktTransport
{
public:
    bool open(const QString& portName, qint32 speed, qint32 readTimeoutMs) override;
    void close() override;
    void purge() override;
    void write(QByteArrayView bytes) override;
    QByteArray read(qsizetype maxBytes) override;

    bool openSucceeds = true;
    QQueue<QByteArray> answers; // an empty queue reads as silence

    QByteArrayList written;
    QList<qsizetype> readLengths;
    QStringList calls; // "open", "purge", "write", "read", "close" in order
    QString openedPort;
    qint32 openedSpeed = 0;
    qint32 openedTimeOut = 0;
};
