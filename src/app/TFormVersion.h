// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QFrame;
class QLabel;

// The version window: a borderless navy-framed card with the program's picture
// and its file version, closed by its OK panel.
class TFormVersion final : public QDialog
{
    Q_OBJECT

public:
    explicit TFormVersion(const QString& versionText, QWidget* parent = nullptr);

    void Panel2Click();
    // Names the settings file of the run, for the user who looks for it.
    void ShowSettingsFile(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame* m_outerPanel = nullptr;
    QFrame* m_innerPanel = nullptr;
    QLabel* m_versionLabel = nullptr;
};
