// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/AccessibleName.h"

#include <QAbstractItemView>
#include <QComboBox>

// Names the control and, when it is a combo box, its popup view too, which is a separate widget
// that does not take the name over.
void SetAccessibleName(QWidget& control, const QString& name)
{
    control.setAccessibleName(name);
    if (auto* list = qobject_cast<QComboBox*>(&control))
        list->view()->setAccessibleName(name);
}
