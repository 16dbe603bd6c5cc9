// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct SnapshotKey;

// Where the snapshots and undo files live: one folder per user that the window
// and kktctl share, so a write from either sees what the other left.
namespace SnapshotFiles {

// The per-user data folder of the program (QStandardPaths::AppLocalDataLocation
// of "kktprog", whichever program asks) and its "snapshots" folder.
QString Folder();
// What the register was last seen holding, as a goods base file.
QString SnapshotPath(const SnapshotKey& key);
// The items the last changed-only write overwrote, as they were before it.
QString UndoPath(const SnapshotKey& key);

} // namespace SnapshotFiles
