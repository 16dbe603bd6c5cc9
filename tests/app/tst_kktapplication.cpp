// SPDX-License-Identifier: GPL-3.0-or-later
// The general error report: an exception that escapes an event handler shows
// its text and the program runs on.
#include "app/KktApplication.h"
#include "ScriptedPrompter.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <new>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fails on the first event it gets, handles the rest.
class FailingOnce final : public QObject
{
public:
    // Counts the User events delivered, including the one that throws, so 2 means that both posted
    // events arrived.
    int handled = 0;

protected:
    // Events of other types go to the base class and leave the count alone, so unrelated traffic
    // cannot use up the single failure.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // The increment is done before the throw: the first event sees 0, raises the count to 1
        // and fails; the second sees 1, raises it to 2 and returns normally.
        if (handled++ == 0)
            throw std::runtime_error("Ошибка ввода-вывода 32");
        return true;
    }
};

} // namespace

class TestKktApplication final : public QObject
{
    Q_OBJECT

public:
    // The prompter must be the same object that main() gives the application, because the tests
    // read from it what the application reported.
    explicit TestKktApplication(ScriptedPrompter& report) : m_report(report) {}

private Q_SLOTS:
    void exceptionInEventHandlerIsReported();
    void exceptionInSlotIsReported_data();
    void exceptionInSlotIsReported();
    void messageBoxButtonsRussian();
    void fileDialogRussian();
    void fileDialogColumnsRussian();

private:
    ScriptedPrompter& m_report;
};

void TestKktApplication::exceptionInEventHandlerIsReported()
{
    // All tests share one prompter, so earlier reports have to go before the exact comparison
    // below.
    m_report.clear();
    FailingOnce receiver;
    // The event queue takes ownership of both events. They are delivered only once the event loop
    // runs inside QTRY_COMPARE, so the exception does not leave through this function.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTRY_COMPARE(receiver.handled, 2);
    // The whole list is compared, so a second report for the same exception would fail as well.
    QCOMPARE(m_report.texts(), QStringList{u"Ошибка ввода-вывода 32"_s});
    QVERIFY(m_report.shown.first().kind == ScriptedPrompter::Kind::Error);
}

void TestKktApplication::exceptionInSlotIsReported_data()
{
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("report");
    QTest::newRow("conversion") << std::function<void()>([] {
        throw std::invalid_argument("'' is not a valid integer value");
    }) << u"'' is not a valid integer value"_s;
    // Here the expected report is a fixed Russian sentence, while the row above expects the
    // exception's own text unchanged.
    QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                   << u"Не хватает памяти: действие прервано."_s;
}

void TestKktApplication::exceptionInSlotIsReported()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, report);
    m_report.clear();
    bool ranOn = false;
    QTimer::singleShot(0, fail);
    // Queued behind the failing call, so ranOn turns true only if the event loop outlived the
    // exception.
    QTimer::singleShot(0, [&ranOn] { ranOn = true; });
    QTRY_VERIFY(ranOn);
    QCOMPARE(m_report.texts(), QStringList{report});
}

void TestKktApplication::messageBoxButtonsRussian()
{
    // The captions below come from Qt's translation, so its loading is checked first. The cast
    // relies on main() having created a KktApplication.
    QVERIFY(static_cast<KktApplication*>(QCoreApplication::instance())->QtTranslated());
    QMessageBox box(QMessageBox::Question, QString(), u"?"_s, QMessageBox::Yes | QMessageBox::No);
    // Drops the '&' that marks the keyboard shortcut, whose position depends on the translation.
    const auto caption = [&](QMessageBox::StandardButton which) {
        return box.button(which)->text().remove(u'&');
    };
    QCOMPARE(caption(QMessageBox::Yes), u"Да"_s);
    QCOMPARE(caption(QMessageBox::No), u"Нет"_s);
    QMessageBox ok(QMessageBox::Information, QString(), u"!"_s, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(ok.button(QMessageBox::Cancel)->text().remove(u'&'), u"Отмена"_s);
}

void TestKktApplication::fileDialogRussian()
{
    QFileDialog dialog(nullptr, QString(), QDir::tempPath(), u"Файлы конфигурации (*.conf)"_s);
    // The labels and buttons looked up below are child widgets of Qt's own dialog; a native dialog
    // would not offer them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* fileNameLabel = dialog.findChild<QLabel*>(u"fileNameLabel"_s);
    auto* fileTypeLabel = dialog.findChild<QLabel*>(u"fileTypeLabel"_s);
    QVERIFY(fileNameLabel && fileTypeLabel);
    // Demands at least one Cyrillic letter and no Latin one: "Имя файла:" matches, "File name:"
    // does not. The range А-Яа-я excludes Ё and ё, so these are accepted beside other letters but
    // do not count as the required one.
    const QRegularExpression cyrillic(u"^[^A-Za-z]*[А-Яа-я][^A-Za-z]*$"_s);
    QVERIFY2(cyrillic.match(fileNameLabel->text()).hasMatch(), qPrintable(fileNameLabel->text()));
    QVERIFY2(cyrillic.match(fileTypeLabel->text()).hasMatch(), qPrintable(fileTypeLabel->text()));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(u"buttonBox"_s);
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Отмена"_s);
}

// The list's headers and a folder's type, which Qt's translation alone leaves
// English ("Folder").
void TestKktApplication::fileDialogColumnsRussian()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(u"Магазин"_s));
    QFileDialog dialog(nullptr, QString(), folder.path(), u"Файлы конфигурации (*.conf)"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    QModelIndex shop;
    // The assignment is part of the retried expression, so shop holds the index from the last
    // attempt.
    QTRY_VERIFY((shop = model->index(QDir(folder.path()).filePath(u"Магазин"_s))).isValid());
    const QRegularExpression cyrillic(u"^[^A-Za-z]*[А-Яа-я][^A-Za-z]*$"_s);
    // Column 2 is the type column. The model gathers file details in the background, so the text
    // may arrive later than the index.
    QTRY_VERIFY(!model->data(shop.siblingAtColumn(2)).toString().isEmpty());
    const QString type = model->data(shop.siblingAtColumn(2)).toString();
    QCOMPARE(type, u"Папка"_s);
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString header = model->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(cyrillic.match(header).hasMatch(), qPrintable(header));
    }
}

// Replaces QTEST_MAIN because the tests need a KktApplication. The prompter is declared first
// since the application and the test are handed references to it; destruction runs in reverse, so
// it goes last.
int main(int argc, char* argv[])
{
    ScriptedPrompter report;
    KktApplication application(argc, argv, report);
    TestKktApplication test(report);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kktapplication.moc"
