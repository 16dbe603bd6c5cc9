// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The file version of an executable as four numbers, such as 5.2.0.0; empty when
// the path names no file or the file carries no version. Where executables carry
// no version resource, the version of this build stands in for it.
QString GetFileVersionText(const QString& executablePath);
