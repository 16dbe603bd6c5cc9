// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// What a request frame to the register says, by the frame's layout: the command
// letter and, for the parameter, goods and clear commands, the bytes after it.
// A text parameter request carries its 24-byte text field last.
struct RegisterRequest
{
    char command;
    int mode, table, row, field, attribute;
    QByteArray text;
};

RegisterRequest DecodeRequest(const QByteArray& frame);

// A text as the 24-byte field of a parameter request carries it.
QByteArray ParamField(const QByteArray& text);

// The goods item numbers of the write requests among these frames, in order.
QList<int> WrittenGoodsItems(const QList<QByteArray>& frames);
// How many of these frames are goods item reads.
int GoodsReadCount(const QList<QByteArray>& frames);
