#pragma once

#include <QString>
#include <utility>

// The outcome of one file operation as the user meets it: on success an
// information text to show (empty: show nothing), on failure the error text.
struct ExchangeResult final
{
    bool ok = true;
    QString message;

    static ExchangeResult Success(QString information = {})
    {
        return {true, std::move(information)};
    }
    static ExchangeResult Failure(QString error) { return {false, std::move(error)}; }
};
