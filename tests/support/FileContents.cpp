// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileContents.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

// Reads and writes whole files for the tests; a failed open reads as a marker text, unlike an
// empty file, and a short write returns false.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>"_ba;
    return file.readAll();
}

bool WriteBytes(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), bytes.size()) == bytes.size();
}
