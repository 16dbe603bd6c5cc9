// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Root ignores file permissions, so a test of what an ordinary user meets runs
// itself again as nobody (uid and gid 65534, no groups) through setpriv. Called
// first in main(): as root with a working setpriv it does not return. Otherwise
// the test runs as it is, and its cases skip where it is still root
// (RunsAsRoot).
void RunAgainAsOrdinaryUser(int argc, char* argv[]);

bool RunsAsRoot();
