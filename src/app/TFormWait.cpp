// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TFormWait.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

// Shows a fixed notice centred over the window of its parent; as closing deletes it, it must be
// created with new and not used after that.
TFormWait::TFormWait(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"FormWait"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(334, 78);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    auto* wait = new QLabel(u"Ждите..."_s, this);
    wait->setObjectName(u"Label1"_s);
    wait->move(16, 16);
    auto* operation = new QLabel(u"Выполняется длинная операция...."_s, this);
    operation->setObjectName(u"Label2"_s);
    operation->move(16, 40);
}

void TFormWait::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The owner may be a nested widget, so its top-level window is taken. Without a parent no move
    // is made.
    if (const QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
}
