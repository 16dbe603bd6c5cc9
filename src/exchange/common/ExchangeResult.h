// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <utility>

// The outcome of one file operation as the user meets it: on success an
// information text to show (empty: show nothing), on failure the error text.
// An import that replaced or cut values lists them in changes, for one warning
// after the message.
struct ExchangeResult final
{
    bool ok = true;
    QString message;
    QList<QString> changes;

    static ExchangeResult Success(QString information = {}, QList<QString> changes = {})
    {
        return {true, std::move(information), std::move(changes)};
    }
    static ExchangeResult Failure(QString error) { return {false, std::move(error), {}}; }
};
