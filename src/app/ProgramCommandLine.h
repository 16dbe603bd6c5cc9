// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The window takes no arguments of its own; kktprog answers only --help and
// --version on its command line, and does so before it needs a display, so both
// work on a console without graphics.
namespace ProgramCommandLine {

// What to print for these arguments (those after the program's name), or nothing
// when the window is to open. Other arguments are left to Qt (-platform, -style).
std::optional<QString> Answer(const QStringList& arguments);

QString HelpText();
// The version and the licence.
QString VersionText();

} // namespace ProgramCommandLine
