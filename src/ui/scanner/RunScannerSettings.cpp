// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scanner/RunScannerSettings.h"

#include "scanner/ScannerController.h"
#include "ui/scanner/TFormScannerSetting.h"

// Stops the scanner, then restarts it only on the last path: a dialog that could not be created, a
// cancelled one or another model returns nullopt first. An accepted dialog has already written its
// settings file, even when no scanner was chosen.
std::optional<TScanCfg> RunScannerSettings(ScannerController& scanner, Prompter& prompter,
                                           QWidget* parent)
{
    scanner.StopScanner();
    const std::unique_ptr<TFormScannerSetting> dialog =
        TFormScannerSetting::Create(scanner.ProgramDir(), prompter, parent);
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    // "Не использовать сканер" takes effect at the next start of the program.
    if (dialog->ScanCfg().ModelName != kOpticX9300Model)
        return std::nullopt;
    scanner.UseScanner(dialog->ScanCfg());
    return dialog->ScanCfg();
}
