// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Every message box and file dialog of the program goes through this interface:
// the application shows real boxes, tests script the answers and read the texts.
class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual void information(const QString& text) = 0;              // OK button
    virtual void error(const QString& text) = 0;                    // OK button
    virtual void warning(const QString& text) = 0;                  // OK button
    virtual void question(const QString& text) = 0;                 // question icon, OK button
    virtual bool confirm(const QString& text) = 0;                  // Yes (true) or No
    // The same for a step that cannot be undone: Enter answers No.
    virtual bool confirmDefaultNo(const QString& text) = 0;
    // An empty text when the user cancels.
    virtual QString openFileName(const QString& filter) = 0;
    virtual QString saveFileName(const QString& filter, const QString& defaultSuffix) = 0;
};
