// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcon.h"
#include "app/KktApplication.h"
#include "app/MessageBoxPrompter.h"
#include "app/TFormMain.h"
#include "common/SettingsFile.h"

#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    // The one argument the program reads; no display is needed for it.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kktprog %s\n", KKT_VERSION_TEXT);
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
