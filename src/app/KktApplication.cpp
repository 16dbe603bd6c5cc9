// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KktApplication.h"

#include "common/Prompter.h"

#include <QDir>
#include <QLibraryInfo>
#include <exception>
#include <new>

using namespace Qt::Literals::StringLiterals;

KktApplication::KktApplication(int& argc, char** argv, Prompter& errorReport)
    : QApplication(argc, argv), m_errorReport(errorReport)
{
    InstallQtTranslation();
}

// A deployed program carries translations/ beside itself (windeployqt puts them
// there); an installed one uses the system's Qt translations. The supplement
// fills what they lack, with or without them.
void KktApplication::InstallQtTranslation()
{
    installTranslator(&m_qtSupplement);
    const QStringList folders{
        QDir(applicationDirPath()).filePath(u"translations"_s),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    for (const QString& folder : folders) {
        if (m_qtTranslation.load(u"qtbase_ru"_s, folder)) {
            installTranslator(&m_qtTranslation);
            return;
        }
    }
}

bool KktApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // Its own text ("std::bad_alloc") tells a technician nothing.
        m_errorReport.error(u"Не хватает памяти: действие прервано."_s);
        return false;
    } catch (const std::exception& failure) {
        m_errorReport.error(QString::fromUtf8(failure.what()));
        return false;
    }
}
