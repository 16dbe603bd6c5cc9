// SPDX-License-Identifier: GPL-3.0-or-later
// What kktprog's first window costs Qt alone: the same caption, menu bar with its
// items, sunken content area with the one-line hint, status bar and Qt's Russian
// translation, and nothing of kktprog. Built twice: plain, and linked with the
// libraries kktprog links (first_window_libs), which are loaded but not used, so
// startup_exit.sh can tell Qt's floor, the libraries' load and kktprog's own work
// apart.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTranslator qtTexts;
    if (qtTexts.load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QMainWindow window;
    window.setWindowTitle(u"Программирование параметров GSM модуля. (ver.5.2.0.0)"_s);
    QMenu* file = window.menuBar()->addMenu(u"&Файл"_s);
    file->addAction(u"&Сохранить конфигурацию"_s)->setShortcut(QKeySequence::Save);
    file->addAction(u"&Загрузить конфигурацию"_s)->setShortcut(QKeySequence::Open);
    file->addSeparator();
    file->addAction(u"В&ыход"_s);
    QMenu* settings = window.menuBar()->addMenu(u"&Настройки"_s);
    settings->addAction(u"&Связь с ККТ"_s);
    settings->addAction(u"С&канер штрих-кода"_s);
    settings->addAction(u"Журнал обмена"_s)->setCheckable(true);
    settings->addAction(u"Открыть журнал"_s);
    QMenu* programming = window.menuBar()->addMenu(u"&Программирование"_s);
    programming->addAction(u"Параметры &GSM"_s);
    programming->addAction(u"Параметры &Tarn"_s);
    programming->menuAction()->setEnabled(false);
    window.menuBar()->addAction(u"&Версия"_s);

    auto* panel = new QFrame(&window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* hint = new QLabel(u"Выберите COM порт в меню «Настройки» → «Связь с ККТ» и нажмите "
                            u"«Применить», затем откройте «Программирование» → «Параметры GSM» "
                            u"или «Параметры Tarn»."_s,
                            panel);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setEnabled(false);
    (new QGridLayout(panel))->addWidget(hint, 0, 0);
    window.setCentralWidget(panel);
    auto* status = new QStatusBar(&window);
    status->setFixedHeight(19);
    window.setStatusBar(status);
    window.resize(905, 670);
    window.show();
    return QApplication::exec();
}
