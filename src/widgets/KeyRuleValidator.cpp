// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/KeyRuleValidator.h"

#include "widgets/PasteGate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

KeyRuleValidator::KeyRuleValidator(QLineEdit& edit, RuleSource rule)
    : QValidator(&edit), m_edit(edit), m_rule(std::move(rule)), m_accepted(edit.text())
{
    connect(&edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_accepted = text; });
    edit.setValidator(this);
    edit.installEventFilter(this);
    new PasteGate(edit, [this](const QString& pasted) { return Paste(pasted); });
}

QString KeyRuleValidator::Paste(const QString& pasted)
{
    const KeyRule rule = m_rule();
    if (!rule.HoldsNumber()) {
        m_edit.insert(pasted); // judged character by character as it goes in
        return {};
    }
    // The box's own maximum would otherwise cut the paste short unseen.
    const KeyRule::NumberPaste paste =
        rule.LimitedTo(m_edit.maxLength()).PasteNumber(PasteGate::KeptText(m_edit), pasted);
    if (!paste.Refusal.isEmpty())
        return paste.Refusal;
    m_pasteJudged = true;
    m_edit.insert(paste.Text);
    m_pasteJudged = false;
    return {};
}

void KeyRuleValidator::SetTextUnchecked(const QString& text)
{
    m_accepted = text;
    m_edit.setText(text);
}

QValidator::State KeyRuleValidator::validate(QString& input, int& pos) const
{
    const QString& before = m_accepted;
    if (input == before || m_pasteJudged)
        return Acceptable;

    // The change replaced before[prefix, before.size() - suffix) with the middle of input.
    const qsizetype common = std::min(before.size(), input.size());
    qsizetype prefix = 0;
    while (prefix < common && before[prefix] == input[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix &&
           before[before.size() - 1 - suffix] == input[input.size() - 1 - suffix])
        ++suffix;
    const QStringView inserted = QStringView(input).mid(prefix, input.size() - prefix - suffix);
    if (inserted.isEmpty())
        return Acceptable; // deleting always passes

    const QStringView head = QStringView(before).left(prefix);
    const QStringView tail = QStringView(before).right(suffix);
    const KeyRule rule = m_rule();
    // The first character is judged by the whole text as it stands, selection
    // included; each next one by the text the previous ones made.
    QString current = before;
    QString taken;
    for (QChar typed : inserted) {
        const QChar accepted = rule.Accept(typed, current);
        if (accepted.isNull())
            continue;
        taken.append(accepted);
        current = QString().append(head).append(taken).append(tail);
    }
    if (taken.isEmpty()) {
        input = before;
        pos = int(before.size() - suffix);
    } else {
        input = current;
        pos = int(prefix + taken.size());
    }
    return Acceptable;
}

bool KeyRuleValidator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_edit || event->type() != QEvent::KeyPress)
        return QValidator::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    const QString typed = key.text();
    // Control characters are moves and edits, Backspace among them, and Ctrl or
    // Meta make a shortcut (Ctrl with Alt is AltGr on Windows): they pass.
    const Qt::KeyboardModifiers held = key.modifiers();
    const bool shortcut =
        (held & (Qt::ControlModifier | Qt::MetaModifier)) && !(held & Qt::AltModifier);
    if (shortcut || typed.isEmpty() || typed.front().unicode() < 0x20 ||
        typed.front().unicode() == 0x7f)
        return false;
    const KeyRule rule = m_rule();
    QString accepted;
    for (QChar character : typed) {
        const QChar taken = rule.Accept(character, m_edit.text() + accepted);
        if (taken.isNull())
            return true;
        accepted.append(taken);
    }
    if (accepted == typed)
        return false;
    m_edit.insert(accepted); // the upper-cased form
    return true;
}
