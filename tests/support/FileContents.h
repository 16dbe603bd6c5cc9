// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A file's bytes, or "<unreadable>" when it cannot be opened, so that a missing
// file never passes for an empty one.
QByteArray ReadBytes(const QString& path);
// True when the file now holds exactly these bytes.
bool WriteBytes(const QString& path, QByteArrayView bytes);
