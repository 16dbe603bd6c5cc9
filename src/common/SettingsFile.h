// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps a settings file (ProgSett.ini, Scan.cfg). Its place is
// the program folder. A program installed where the user may not write keeps the
// file in the per-user configuration folder instead, so settings are never
// silently lost.
namespace SettingsFile {

// Whether the program may keep its files in its own folder: the folder is
// writable (or not there at all, so that its failure is reported as before) and
// is not a folder of the installed system (/usr), where nothing is ever written,
// not even by root.
bool ProgramDirWritable(const QString& programDir);

// The program folder's file when the program may write it there (the file
// itself, or the folder to make it in); otherwise the file of the same name in
// the per-user configuration folder. A program folder that does not exist keeps
// its own path, so its failure is reported as before.
QString Path(const QString& programDir, const QString& fileName);

// Makes the per-user file chosen by Path when it is missing, starting from a copy
// of the program folder's file so that values set there carry over. False, with
// the system's reason, when it cannot be made. The program folder's own file is
// left to its reader, which makes it empty.
bool PreparePerUser(const QString& programDir, const QString& fileName, QString& reason);

// The per-user configuration folder of the program (~/.config/kktprog), the
// same for every program of the package.
QString PerUserFolder();

} // namespace SettingsFile
