// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ConfigSection.h"
#include "link/KktLink.h"
#include "params/GoodsSchema.h"

#include <QList>
#include <QString>
#include <optional>

enum class CtlCommand
{
    Check,
    ReadParam,
    WriteParam,
    ReadItem,
    WriteItem,
    Clear,
    ConfigWrite,
    ConfigRead,
    ConfigVerify,
    GoodsWrite,
    GoodsRead,
    GoodsUndo,
    GoodsConvert,
    Ports,
    Find
};

// Goods items from First to Last, both included.
struct ItemRange
{
    int First = 1;
    int Last = GoodsSchema::kItemCount;
};

// One kktctl run as the command line asks for it. Connection values not given
// on the command line come from ProgSett.ini.
struct CtlRequest
{
    CtlCommand command = CtlCommand::Check;
    QString name; // as the command line spells it: "check", "config write", ...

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

    // config write/read/verify, goods write/read
    QString file;
    ConfigSections sections = ConfigSection::allSections();
    ItemRange goods;
    bool verify = false;
    // The goods only as far as they differ from what the register was last seen
    // holding; dryRun stops after the spot check and the list of changes.
    bool changed = false;
    bool dryRun = false;

    // find
    QList<qint32> speeds;
    bool save = false;

    // one result object on standard output instead of the lines
    bool json = false;

    // Whether the run ends by comparing the register with the file.
    bool verifies() const { return command == CtlCommand::ConfigVerify || verify; }
};
