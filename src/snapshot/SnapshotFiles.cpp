// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SnapshotFiles.h"

#include "snapshot/SnapshotKey.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace SnapshotFiles {

QString Folder()
{
    // The generic location with the program's name is what AppLocalDataLocation
    // gives the window; kktctl, under its own name, must find the same folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(u"kktprog/snapshots"_s);
}

QString SnapshotPath(const SnapshotKey& key)
{
    return QDir(Folder()).filePath(key.FileStem() + u".dbtarn"_s);
}

QString UndoPath(const SnapshotKey& key)
{
    return QDir(Folder()).filePath(key.FileStem() + u"-undo.dbtarn"_s);
}

} // namespace SnapshotFiles
