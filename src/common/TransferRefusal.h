// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Prompter;

// While the register is being written, read or cleared, nothing may read or
// change the grids: a load would mix its rows with the register's and a save
// would keep a half-read grid.
namespace TransferRefusal {

// True, once the user has been told, when a transfer runs.
bool Refused(bool transferRunning, Prompter& prompter);

} // namespace TransferRefusal
