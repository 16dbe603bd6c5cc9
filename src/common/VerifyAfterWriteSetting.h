// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Whether a write to the register is read back and compared with what was
// written: one setting, however many frames show a box for it.
class VerifyAfterWriteSetting final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool IsOn() const { return m_on; }
    // Tells the followers only when the setting changes.
    void SetOn(bool on);

Q_SIGNALS:
    void Changed(bool on);

private:
    bool m_on = false;
};
