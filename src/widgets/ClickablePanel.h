// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

// A bevelled panel that serves as a button.
class ClickablePanel final : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
