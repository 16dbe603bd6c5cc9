// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// A file a command is about to write, checked before any work that would be
// lost when the write then fails.
namespace TargetFile {

// Why the file cannot be written or made, or nothing. Nothing is left behind:
// an existing file keeps its bytes, a missing one is not made.
std::optional<QString> WriteRefusal(const QString& fileName);

} // namespace TargetFile
