// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gsm/GsmCellEditor.h"

#include "gsm/GsmParameter.h"
#include "widgets/PasteGate.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

GsmCellEditor::GsmCellEditor(int gridRow, QWidget* parent) : QLineEdit(parent), m_gridRow(gridRow)
{
    setFrame(false);
    // Dropped text would get into the cell without passing keyPressEvent, inputMethodEvent or
    // Paste, where the row's rule is applied.
    setAcceptDrops(false);
    new PasteGate(*this, [this](const QString& pasted) { return Paste(pasted); });
}

void GsmCellEditor::keyPressEvent(QKeyEvent* event)
{
    // Backspace is put to the rule as '\b' whatever text the event carries, so a row can refuse it
    // like any other key.
    const bool backspace = event->key() == Qt::Key_Backspace;
    const QString typed = backspace ? QString(u'\b') : event->text();
    // Control characters are shortcuts and moves; the rule is about characters.
    const bool character = !typed.isEmpty() && typed.front() >= u' ';
    if ((backspace || character) && !TypedTextAccepted(typed)) {
        // An accepted event goes no further; an ignored one would be passed by Qt to the parent
        // widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void GsmCellEditor::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    // Nothing is committed yet, only composed, so there is nothing to filter.
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // As if each character were typed: the length grows with what is taken.
    QString taken;
    for (QChar key : committed) {
        if (key >= u' ' && GsmKeyAccepted(m_gridRow, text().size() + taken.size(), key))
            taken.append(key);
    }
    // The base class gets a copy with the filtered text but the same preedit and replacement
    // range. It never sees the original event, which is therefore accepted here.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(taken, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->accept();
}

bool GsmCellEditor::TypedTextAccepted(const QString& typed) const
{
    // One refused character refuses the whole text. In a cell of five characters, a two-character
    // text is tested at lengths 5 and 6.
    qsizetype length = text().size();
    for (QChar key : typed) {
        if (!GsmKeyAccepted(m_gridRow, length, key))
            return false;
        ++length;
    }
    return true;
}

QString GsmCellEditor::Paste(const QString& pasted)
{
    const QString kept = PasteGate::KeptText(*this);
    if (const std::optional<KeyRule> number = GsmNumberRule(m_gridRow)) {
        const KeyRule::NumberPaste paste = number->PasteNumber(kept, pasted);
        if (paste.Refusal.isEmpty())
            insert(paste.Text);
        return paste.Refusal;
    }
    QString accepted;
    // Refused characters are skipped and the rest goes on. The length counts what was accepted, so
    // a skipped character uses up no room.
    for (QChar key : pasted) {
        if (key >= u' ' && GsmKeyAccepted(m_gridRow, kept.size() + accepted.size(), key))
            accepted.append(key);
    }
    insert(accepted);
    return {};
}
