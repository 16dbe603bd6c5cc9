#include "ui/gsm/GsmCellEditor.h"

#include "gsm/GsmParameter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <memory>

using namespace Qt::Literals::StringLiterals;

GsmCellEditor::GsmCellEditor(int gridRow, QWidget* parent) : QLineEdit(parent), m_gridRow(gridRow)
{
    setFrame(false);
    setAcceptDrops(false);
}

void GsmCellEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        PasteTyped();
        return;
    }
    const bool backspace = event->key() == Qt::Key_Backspace;
    const QString typed = backspace ? QString(u'\b') : event->text();
    // Control characters are shortcuts and moves; the rule is about characters.
    const bool character = !typed.isEmpty() && typed.front() >= u' ';
    if ((backspace || character) && !TypedTextAccepted(typed)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void GsmCellEditor::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (action->objectName() == u"edit-paste") {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &GsmCellEditor::PasteTyped);
        }
    }
    menu->exec(event->globalPos());
}

bool GsmCellEditor::TypedTextAccepted(const QString& typed) const
{
    qsizetype length = text().size();
    for (QChar key : typed) {
        if (!GsmKeyAccepted(m_gridRow, length, key))
            return false;
        ++length;
    }
    return true;
}

void GsmCellEditor::PasteTyped()
{
    if (isReadOnly())
        return;
    QString accepted;
    const qsizetype keptLength = text().size() - selectedText().size();
    for (QChar key : QGuiApplication::clipboard()->text()) {
        if (key >= u' ' && GsmKeyAccepted(m_gridRow, keptLength + accepted.size(), key))
            accepted.append(key);
    }
    insert(accepted);
}
