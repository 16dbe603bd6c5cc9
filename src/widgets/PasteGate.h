// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

// Catches every road by which text is pasted or dropped into a line edit (the
// paste keys, the context menu's "Paste", the middle button where the system
// has a selection clipboard, a drop from elsewhere) and hands the text to a
// judge in its place. The judge inserts what it takes and returns why it took
// nothing, which the window's status bar then shows; an empty text means taken.
class PasteGate final : public QObject
{
    Q_OBJECT

public:
    using Judge = std::function<QString(const QString& pasted)>;

    PasteGate(QLineEdit& edit, Judge judge);

    // The edit's text without its selected part: what a paste keeps.
    static QString KeptText(const QLineEdit& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paste(const QString& pasted);

    QLineEdit& m_edit;
    Judge m_judge;
};
