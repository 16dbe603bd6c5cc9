#include "app/KktApplication.h"

#include "common/Prompter.h"

#include <exception>

KktApplication::KktApplication(int& argc, char** argv, Prompter& errorReport)
    : QApplication(argc, argv), m_errorReport(errorReport)
{
}

bool KktApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        m_errorReport.error(QString::fromUtf8(failure.what()));
        return false;
    }
}
