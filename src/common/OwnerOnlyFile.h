// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFile;
class QSaveFile;

// Files that may hold passwords are made readable by their owner only when they
// are created; a file that already exists keeps the permissions it has, which
// its owner may have chosen.
namespace OwnerOnlyFile {

// Opens the file for appending, creating it owner-only when it is missing.
bool OpenForAppend(QFile& file, bool unbuffered = false);

// Opens a save file for writing; when the target does not exist yet, the new
// file is made owner-only before anything is written into it.
bool OpenForWriting(QSaveFile& file, bool unbuffered);

} // namespace OwnerOnlyFile
