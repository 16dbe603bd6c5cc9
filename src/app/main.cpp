#include "app/AppIcon.h"
#include "app/KktApplication.h"
#include "app/MessageBoxPrompter.h"
#include "app/TFormMain.h"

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
    QApplication::setWindowIcon(AppIcon());
    TFormMain window(QCoreApplication::applicationDirPath(), prompter);
    window.show();
    const int status = QApplication::exec();
    // Without a place for its settings the program ends as a failure.
    return window.SettingsLoaded() ? status : 1;
}
