// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/TScanCfg.h"

#include <optional>

class Prompter;
class QWidget;
class ScannerController;

// The menu item "Сканер штрих-кода": the scanner pauses while a fresh settings
// dialog is open. When the Optic X-9300 is applied, the scanner takes the new
// model, port and speed and starts at once, and the applied settings are handed
// back for the main window's configuration record. Otherwise the scanner stays
// paused and nothing is handed back.
std::optional<TScanCfg> RunScannerSettings(ScannerController& scanner, Prompter& prompter,
                                           QWidget* parent);
