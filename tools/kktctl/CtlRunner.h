// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CtlRequest.h"

class KktLink;
class QTextStream;

// Runs one single-command kktctl request on the register link and prints the answer.
class CtlRunner final
{
public:
    CtlRunner(KktLink& link, QTextStream& out);

    // Sends the request and prints the result and, after result 0, the answer's
    // fields (texts as the terminal's text). Returns the result byte.
    quint8 run(const CtlRequest& request, const KktConnection& connection);

private:
    quint8 check(const KktConnection& connection);
    quint8 readParam(const CtlRequest& request, const KktConnection& connection);
    quint8 writeParam(const CtlRequest& request, const KktConnection& connection);
    quint8 exchangeItem(const CtlRequest& request, const KktConnection& connection, KktMode mode);
    quint8 clear(const KktConnection& connection);
    void printResult(quint8 result);

    KktLink& m_link;
    QTextStream& m_out;
};
