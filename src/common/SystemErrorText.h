// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The system's reason for a failed file operation, in Russian: Qt reports the C
// library's English text ("No space left on device"); the program's messages
// are Russian throughout. Text that is not a known system reason stays as it is.
QString RussianSystemReason(const QString& reason);
