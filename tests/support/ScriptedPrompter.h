// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QQueue>
#include <QString>

// A Prompter for tests: records every box it is asked to show and gives the
// scripted answers in turn (Yes when nothing is scripted for a confirmation,
// an empty name when no file name is scripted).
class ScriptedPrompter final : public Prompter
{
public:
    enum class Kind { Information, Error, Question, Confirm, OpenFile, SaveFile, Warning };
    struct Shown
    {
        Kind kind;
        QString text;
        // A confirmation whose default answer is No.
        bool defaultNo = false;
    };

    void information(const QString& text) override;
    void error(const QString& text) override;
    void warning(const QString& text) override;
    void question(const QString& text) override;
    bool confirm(const QString& text) override;
    bool confirmDefaultNo(const QString& text) override;
    QString openFileName(const QString& filter) override;
    QString saveFileName(const QString& filter, const QString& defaultSuffix) override;

    QQueue<bool> confirmAnswers;
    QQueue<QString> fileNames;
    QList<Shown> shown;

    QStringList texts() const;
    void clear() { shown.clear(); }
};
