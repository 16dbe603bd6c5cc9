// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A small borderless window kept in front while a long file operation runs;
// closing it destroys it.
class TFormWait final : public QWidget
{
    Q_OBJECT

public:
    explicit TFormWait(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
