// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A small circle filled with one colour: the state light of the scanner.
class CircleShape final : public QWidget
{
    Q_OBJECT

public:
    explicit CircleShape(QWidget* parent = nullptr);

    QColor BrushColor() const { return m_brushColor; }
    void SetBrushColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_brushColor = Qt::white;
};
