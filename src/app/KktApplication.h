// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/QtTranslationSupplement.h"

#include <QApplication>
#include <QTranslator>

class Prompter;

// The application object: an exception that escapes an event handler ends
// that handler only; its text (for a lack of memory, one in words) goes to the
// general error report and the program runs on. Qt's own texts (message-box buttons, file dialogs, edit-box menus) are
// Russian like the rest of the program.
class KktApplication final : public QApplication
{
    Q_OBJECT

public:
    KktApplication(int& argc, char** argv, Prompter& errorReport);

    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's Russian translation was found and is in use.
    bool QtTranslated() const { return !m_qtTranslation.isEmpty(); }

private:
    void InstallQtTranslation();

    Prompter& m_errorReport;
    QTranslator m_qtTranslation;
    QtTranslationSupplement m_qtSupplement;
};
