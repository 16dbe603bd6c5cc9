// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <chrono>

class QWidget;
class TFormWait;

// The hourglass cursor and the wait window around a long file operation. The
// window is up and painted, and the pause over, when the constructor returns;
// both go when the scope ends, however the operation ended.
class LongOperationScope final
{
public:
    LongOperationScope(QWidget* owner, std::chrono::milliseconds pause);
    ~LongOperationScope();
    LongOperationScope(const LongOperationScope&) = delete;
    LongOperationScope& operator=(const LongOperationScope&) = delete;

private:
    QPointer<TFormWait> m_wait;
};
