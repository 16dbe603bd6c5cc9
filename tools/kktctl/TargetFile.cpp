// SPDX-License-Identifier: GPL-3.0-or-later
#include "TargetFile.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace TargetFile {

std::optional<QString> WriteRefusal(const QString& fileName)
{
    QFile file(fileName);
    const bool existed = file.exists();
    // Opened for appending and closed at once, a file gains nothing; a file
    // made here goes again.
    if (!file.open(QIODevice::Append))
        return u"%1: cannot be written: %2"_s.arg(fileName, file.errorString());
    file.close();
    if (!existed)
        file.remove();
    return std::nullopt;
}

} // namespace TargetFile
