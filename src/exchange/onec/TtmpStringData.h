// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One item line of a 1C exchange file, its six fields as read.
struct TtmpStringData final
{
    QString number;
    QString name;
    QString font;
    QString barcode;
    QString price;
    QString department;
};
