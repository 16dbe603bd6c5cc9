#include "app/KktApplication.h"
#include "app/MessageBoxPrompter.h"
#include "app/TFormMain.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    MessageBoxPrompter prompter;
    KktApplication application(argc, argv, prompter);
    QApplication::setApplicationName(u"kktprog"_s);
    TFormMain window(QCoreApplication::applicationDirPath(), prompter);
    window.show();
    return QApplication::exec();
}
