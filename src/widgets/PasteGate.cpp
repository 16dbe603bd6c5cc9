// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PasteGate.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Filters the events of one line edit and takes over those that would insert foreign text. The
// text goes through Paste to the judge, which does the inserting itself; a refusal comes back as
// text and is sent out as a status tip. Each handled event returns true, because the edit would
// otherwise insert the same text a second time. The gate is a child of the edit and is destroyed
// with it.
PasteGate::PasteGate(QLineEdit& edit, Judge judge)
    : QObject(&edit), m_edit(edit), m_judge(std::move(judge))
{
    edit.installEventFilter(this);
}

QString PasteGate::KeptText(const QLineEdit& edit)
{
    QString kept = edit.text();
    // With "34" selected in "12345", start 2 and length 2 leave "125". Without a selection the
    // start is -1, hence the check.
    if (edit.hasSelectedText())
        kept.remove(edit.selectionStart(), edit.selectionLength());
    return kept;
}

bool PasteGate::eventFilter(QObject* watched, QEvent* event)
{
    // The box is asked only for the events a paste comes by: others also arrive
    // while it is being destroyed, when it is no longer a line edit.
    const QEvent::Type type = event->type();
    const bool pasteEvent = type == QEvent::KeyPress || type == QEvent::ContextMenu ||
                            type == QEvent::MouseButtonRelease || type == QEvent::Drop;
    // A read-only edit keeps Qt's own handling, including its context menu for copying.
    if (watched != &m_edit || !pasteEvent || m_edit.isReadOnly())
        return QObject::eventFilter(watched, event);
    QClipboard& clipboard = *QGuiApplication::clipboard();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            break;
        Paste(clipboard.text());
        return true;
    case QEvent::ContextMenu: {
        const std::unique_ptr<QMenu> menu(m_edit.createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            // The action is found by its object name, since its caption changes with the language.
            if (action->objectName() != u"edit-paste")
                continue;
            // Cuts the edit's own paste slot; left connected, it would insert the text past the
            // judge.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { Paste(QGuiApplication::clipboard()->text()); });
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton ||
            !clipboard.supportsSelection())
            break;
        // Inserting replaces selected text, so the selection is dropped first and the middle
        // button only adds.
        m_edit.deselect();
        Paste(clipboard.text(QClipboard::Selection));
        return true;
    case QEvent::Drop: {
        auto& drop = *static_cast<QDropEvent*>(event);
        // Moving text inside the box brings no new characters.
        if (drop.source() == &m_edit || !drop.mimeData()->hasText())
            break;
        // The judge inserts at the cursor, so the cursor moves to the drop point before Paste is
        // called.
        m_edit.setCursorPosition(m_edit.cursorPositionAt(drop.position().toPoint()));
        drop.acceptProposedAction();
        Paste(drop.mimeData()->text());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PasteGate::Paste(const QString& pasted)
{
    const QString refusal = m_judge(pasted);
    if (refusal.isEmpty())
        return;
    // The main window shows a status tip from any widget inside it.
    QStatusTipEvent tip(refusal);
    // sendEvent delivers before it returns, so the tip can live on the stack.
    QCoreApplication::sendEvent(&m_edit, &tip);
}
