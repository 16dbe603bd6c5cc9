// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/OwnerOnlyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Opens files that start out owner-only when new: an append file through its open call, a save
// file right after opening.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

namespace OwnerOnlyFile {

bool OpenForAppend(QFile& file, bool unbuffered)
{
    QIODevice::OpenMode mode = QIODevice::Append;
    if (unbuffered)
        mode |= QIODevice::Unbuffered;
    // The permissions count only if this call creates the file.
    return file.open(mode, kOwnerOnly);
}

bool OpenForWriting(QSaveFile& file, bool unbuffered)
{
    const bool existed = QFileInfo::exists(file.fileName());
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (unbuffered)
        mode |= QIODevice::Unbuffered;
    if (!file.open(mode))
        return false;
    // For an existing target, QSaveFile carries its permissions over to the replacement by itself.
    if (!existed && !file.setPermissions(kOwnerOnly)) {
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace OwnerOnlyFile
