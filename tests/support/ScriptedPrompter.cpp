// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedPrompter.h"

// Stands in for message boxes: each call appends an entry to shown, and the calls that need an
// answer take the next one from confirmAnswers or fileNames. A test fills these queues beforehand
// and reads shown, or texts(), afterwards.
void ScriptedPrompter::information(const QString& text)
{
    shown.append({Kind::Information, text});
}

void ScriptedPrompter::error(const QString& text)
{
    shown.append({Kind::Error, text});
}

void ScriptedPrompter::warning(const QString& text)
{
    shown.append({Kind::Warning, text});
}

void ScriptedPrompter::question(const QString& text)
{
    shown.append({Kind::Question, text});
}

bool ScriptedPrompter::confirm(const QString& text)
{
    shown.append({Kind::Confirm, text});
    // An empty queue means Yes, and || keeps dequeue() from running on it.
    return confirmAnswers.isEmpty() || confirmAnswers.dequeue();
}

bool ScriptedPrompter::confirmDefaultNo(const QString& text)
{
    shown.append({Kind::Confirm, text, true});
    return confirmAnswers.isEmpty() || confirmAnswers.dequeue();
}

QString ScriptedPrompter::openFileName(const QString& filter)
{
    shown.append({Kind::OpenFile, filter});
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString ScriptedPrompter::saveFileName(const QString& filter, const QString& /*defaultSuffix*/)
{
    shown.append({Kind::SaveFile, filter});
    // Open and save share this queue, so names must be scripted in call order.
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Shown& box : shown)
        result.append(box.text);
    return result;
}
