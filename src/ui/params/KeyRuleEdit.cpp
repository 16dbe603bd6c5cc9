// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/params/KeyRuleEdit.h"

// Creates its validator during construction, so the rule holds from the start.
KeyRuleEdit::KeyRuleEdit(KeyRuleValidator::RuleSource rule, QWidget* parent)
    : QLineEdit(parent), m_validator(new KeyRuleValidator(*this, std::move(rule)))
{
}
