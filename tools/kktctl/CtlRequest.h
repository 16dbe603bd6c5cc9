#pragma once

#include "link/KktLink.h"

#include <QString>
#include <optional>

enum class CtlCommand
{
    Check,
    ReadParam,
    WriteParam,
    ReadItem,
    WriteItem,
    Clear
};

// One kktctl run as the command line asks for it. Connection values not given
// on the command line come from ProgSett.ini.
struct CtlRequest
{
    CtlCommand command = CtlCommand::Check;

    std::optional<QString> port;
    std::optional<qint32> speed;
    std::optional<qint32> timeout;
    std::optional<qint32> kktNumber;
    std::optional<QString> logFile; // the exchange log, appended to

    // read-param, write-param
    quint8 table = 0;
    quint8 row = 0;
    quint8 field = 0;
    quint8 attribute = '0';
    QString text;
    bool textFromInput = false; // the text is the first line of standard input
    bool convert = true;

    // read-item, write-item
    TKktGoodsItem item;

    // goods convert
    QString goodsIn;
    QString goodsOut;
};
