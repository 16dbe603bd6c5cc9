// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FrameControls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace FrameControls {

// Creates small controls with an object name and a parent that owns them. None is positioned here,
// so the caller puts each into a layout or sets its geometry. The title is a NewLabel with its own
// font.
QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QFrame* NewRule(const QString& name, QWidget* parent)
{
    auto* rule = new QFrame(parent);
    rule->setObjectName(name);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

QLabel* NewTitle(const QString& name, const QString& text, QWidget* parent)
{
    QLabel* title = NewLabel(name, text, parent);
    QFont font(u"Times New Roman"_s);
    // A pixel size keeps the title's height independent of the screen's DPI, unlike a point size.
    font.setPixelSize(21);
    font.setBold(true);
    title->setFont(font);
    return title;
}

} // namespace FrameControls
