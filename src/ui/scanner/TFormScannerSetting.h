// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/TScanCfg.h"

#include <QDialog>
#include <memory>

class Prompter;
class QComboBox;
class TFrame_X9300;

// "Настройки сканера штрих-кода": the scanner model and, for the Optic X-9300, its
// port and speed. It starts from Scan.cfg and writes it on "Применить" (result OK);
// "Отмена" (result Cancel) leaves the file as it was.
class TFormScannerSetting final : public QDialog
{
    Q_OBJECT

public:
    // Makes Scan.cfg empty when it is missing and reads it. When that fails the
    // error is shown and there is no dialog.
    static std::unique_ptr<TFormScannerSetting>
    Create(const QString& programDir, Prompter& prompter, QWidget* parent = nullptr);

    // The dialog's working copy of the three keys.
    const TScanCfg& ScanCfg() const { return m_scanCfg; }

    void ComboBox1Change(); // model list
    void Button2Click();    // "Применить"
    void Button1Click();    // "Отмена"

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFormScannerSetting(QString programDir, Prompter& prompter, const TScanCfg& scanCfg,
                        QWidget* parent);

    void CreateControls();
    void CreateModelFrame();
    void FormShow();
    // Shows the given model frame in place of the current one; null hides it.
    void ShowModelFrame(TFrame_X9300* frame);

    QString m_programDir;
    Prompter& m_prompter;
    TScanCfg m_scanCfg;
    QComboBox* m_modelList = nullptr;
    QWidget* m_modelPanel = nullptr;
    TFrame_X9300* m_x9300 = nullptr;
    TFrame_X9300* m_currentFrame = nullptr;
};
