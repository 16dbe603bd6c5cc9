#pragma once

#include "params/KeyRule.h"

#include <QValidator>
#include <functional>

class QLineEdit;

// Holds an edit box to a key rule whatever road a character takes. A typed key
// is judged before it reaches the box, so a refused one changes nothing, its
// selection included. Pasted, dropped or composed text and undo are judged as
// the box changes: the inserted characters are taken as if typed one at a time,
// a refused one is dropped, and when none is taken the text stays as it was.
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
    QLineEdit& m_edit;
    RuleSource m_rule;
    QString m_accepted; // the box's text since the last change
};
