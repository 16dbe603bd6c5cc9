// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The controls that the parameter frames build alike, each named by its
// objectName so that the window and its tests find it.
namespace FrameControls {

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent);
QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent);
// A sunken horizontal line between the parts of a frame.
QFrame* NewRule(const QString& name, QWidget* parent);
// The frame's title at its top right, in the large bold serif of the frames.
QLabel* NewTitle(const QString& name, const QString& text, QWidget* parent);

} // namespace FrameControls
