// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MessageBoxPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace {

// Message texts break their lines with CR LF; a label breaks at LF alone.
QString Displayed(const QString& text)
{
    // The copy is needed because replace works in place. "A\r\nB" becomes "A\nB", and a lone CR or
    // LF stays as it is.
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    return shown;
}

// Blocks until the box is closed and returns the value of the chosen button. NoButton leaves the
// choice of the default button to Qt.
int ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
            QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), Displayed(text), buttons, parent);
    // Without this Qt guesses the format, and a text or file name that looks like HTML would be
    // shown as markup.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

MessageBoxPrompter::MessageBoxPrompter(QWidget* parent) : m_parent(parent) {}

QWidget* MessageBoxPrompter::Parent() const
{
    // Looked up at each call: the QPointer turns null once its window is destroyed, and the active
    // window, which may be null too, takes over.
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

void MessageBoxPrompter::information(const QString& text)
{
    ShowBox(Parent(), QMessageBox::Information, text, QMessageBox::Ok);
}

void MessageBoxPrompter::error(const QString& text)
{
    ShowBox(Parent(), QMessageBox::Critical, text, QMessageBox::Ok);
}

void MessageBoxPrompter::warning(const QString& text)
{
    ShowBox(Parent(), QMessageBox::Warning, text, QMessageBox::Ok);
}

void MessageBoxPrompter::question(const QString& text)
{
    ShowBox(Parent(), QMessageBox::Question, text, QMessageBox::Ok);
}

bool MessageBoxPrompter::confirm(const QString& text)
{
    // Esc or closing the box counts as No, so only a pressed Yes gives true.
    return ShowBox(Parent(), QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool MessageBoxPrompter::confirmDefaultNo(const QString& text)
{
    // With No as the default button, a bare Enter gives false.
    return ShowBox(Parent(), QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

QString MessageBoxPrompter::openFileName(const QString& filter)
{
    return QFileDialog::getOpenFileName(Parent(), QString(), QString(), filter);
}

QString MessageBoxPrompter::saveFileName(const QString& filter, const QString& defaultSuffix)
{
    // A dialog object is used because the static getSaveFileName takes no default suffix. With
    // "conf", a typed "shop" comes back as "shop.conf".
    QFileDialog dialog(Parent(), QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // An empty selection gives an empty string, the same result as a cancelled dialog.
    return dialog.selectedFiles().value(0);
}
