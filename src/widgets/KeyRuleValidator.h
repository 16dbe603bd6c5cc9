// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "params/KeyRule.h"

#include <QValidator>
#include <functional>

class QLineEdit;

// Holds an edit box to a key rule whatever road a character takes. A typed key
// is judged before it reaches the box, so a refused one changes nothing, its
// selection included. Composed text (input methods) and undo are judged as the
// box changes: the inserted characters are taken as if typed one at a time, a
// refused one is dropped, and when none is taken the text stays as it was.
// Pasted or dropped text is taken the same way by a text cell; a number cell
// takes it whole or not at all, and the window's status bar says why not.
class KeyRuleValidator final : public QValidator
{
    Q_OBJECT

public:
    using RuleSource = std::function<KeyRule()>;

    // The rule is asked for at every change, so that it can follow a font cell.
    KeyRuleValidator(QLineEdit& edit, RuleSource rule);

    // Puts a text into the box as it stands, for texts that come from the grid
    // rather than the keyboard.
    void SetTextUnchecked(const QString& text);

    State validate(QString& input, int& pos) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Inserts what the box takes of a paste; the reason when it takes nothing.
    QString Paste(const QString& pasted);

    QLineEdit& m_edit;
    RuleSource m_rule;
    QString m_accepted;         // the box's text since the last change
    bool m_pasteJudged = false; // the change under way is a paste already judged whole
};
