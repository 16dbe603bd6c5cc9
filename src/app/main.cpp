// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"
#include "app/KktApplication.h"
#include "app/MessageBoxPrompter.h"
#include "app/ProgramCommandLine.h"
#include "app/TFormMain.h"
#include "common/SettingsFile.h"

#include <QDir>
#include <QTimer>

#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    // Answered before the application object exists: no display is needed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<QString> answer = ProgramCommandLine::Answer(arguments)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication::setApplicationName(u"kktprog"_s);
    MessageBoxPrompter prompter;
    KktApplication application(argc, argv, prompter);
    TFormMain window(QCoreApplication::applicationDirPath(), prompter);
    window.RememberPlacementIn(QDir(SettingsFile::PerUserFolder()).filePath(u"window.ini"_s));
    window.show();
    // Drawn once the window is up: the first window is not kept waiting for it.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(AppIcon()); });
    const int status = QApplication::exec();
    // Without a place for its settings the program ends as a failure.
    return window.SettingsLoaded() ? status : 1;
}
