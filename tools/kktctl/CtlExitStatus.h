// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kktctl's exit statuses besides the register command's result byte: those of
// the BSD sysexits where one fits, one of its own for a comparison that found
// differences, and a shell's for a run stopped by Ctrl+C. --help lists them all.
namespace CtlExitStatus {

inline constexpr int UsageError = 64;  // the command line is wrong; nothing was sent
// the file is not what the command reads, or holds a value the register cannot take
inline constexpr int RefusedFile = 65;
inline constexpr int NoInput = 66;     // the input file is missing or unreadable
inline constexpr int CannotWrite = 73; // the output file cannot be made or written
inline constexpr int PortBusy = 75;    // another program holds the port; nothing was sent
// The register was read whole and holds something else than the file. Not a
// result byte of the link (0, 1, 2, 3, 5) and outside the sysexits range.
inline constexpr int Differs = 100;
// Stopped by Ctrl+C or SIGTERM between two commands: what a shell reports for a
// program that SIGINT ended.
inline constexpr int Interrupted = 130;

} // namespace CtlExitStatus
