// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/KeyRuleValidator.h"

#include <QLineEdit>

// A grid cell's edit box held to its key rule, which puts the grid's text in as
// it stands.
class KeyRuleEdit final : public QLineEdit
{
    Q_OBJECT

public:
    KeyRuleEdit(KeyRuleValidator::RuleSource rule, QWidget* parent);

    void SetTextUnchecked(const QString& text) { m_validator->SetTextUnchecked(text); }

private:
    KeyRuleValidator* m_validator;
};
