#pragma once

#include <QApplication>

class Prompter;

// The application object: an exception that escapes an event handler ends
// that handler only; its text goes to the general error report and the program
// runs on.
class KktApplication final : public QApplication
{
    Q_OBJECT

public:
    KktApplication(int& argc, char** argv, Prompter& errorReport);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Prompter& m_errorReport;
};
