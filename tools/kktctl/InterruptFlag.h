// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ctrl+C (SIGINT) and SIGTERM while kktctl transfers: the handler only notes
// them, and the transfer looks between two commands and stops there, so no
// frame is cut and the report says where the run ended. A second one ends
// kktctl at once.
namespace InterruptFlag {

void Install();
bool Raised();

} // namespace InterruptFlag
