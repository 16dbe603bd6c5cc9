// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTranslator>

// The few Qt texts that Qt's Russian translation does not have: the file
// dialog's type column names a folder ("Folder") in a context the translation
// lacks. It answers only those and leaves every other text to the others.
class QtTranslationSupplement final : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
