// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for kktprog's start-up and exit: an empty Qt main window of the
// same size, shown and left to the event loop.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(905, 670);
    window.show();
    return QApplication::exec();
}
