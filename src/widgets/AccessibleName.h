// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

// Names a control for assistive technology. A drop-down list's opened list gets
// the same name, so a screen reader says what is being chosen there too.
void SetAccessibleName(QWidget& control, const QString& name);
