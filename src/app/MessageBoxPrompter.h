// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Prompter.h"

#include <QPointer>
#include <QWidget>

// The Prompter of the running program: modal message boxes and the platform's
// file dialogs, over the given window or else the active one.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr);

    void information(const QString& text) override;
    void error(const QString& text) override;
    void warning(const QString& text) override;
    void question(const QString& text) override;
    bool confirm(const QString& text) override;
    bool confirmDefaultNo(const QString& text) override;
    QString openFileName(const QString& filter) override;
    QString saveFileName(const QString& filter, const QString& defaultSuffix) override;

private:
    QWidget* Parent() const;

    QPointer<QWidget> m_parent;
};
