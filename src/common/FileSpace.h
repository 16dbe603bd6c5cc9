// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QFile;

// Room on the disk for a file that is about to be rewritten in place.
namespace FileSpace {

// Makes sure the open file can grow to size bytes without running out of
// room, before its old bytes are touched. 0 when the room is there, else the
// system's error number; the file then keeps its size and bytes.
int Reserve(QFile& file, qint64 size);

} // namespace FileSpace
