// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes behind the Prompter: kind, text and buttons.
#include "app/MessageBoxPrompter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// Opens each kind of message box for real and answers it from inside its own event loop. A zero
// timer is set before the prompter is called, because the call blocks until the box closes; the
// timer's action finds the box, notes what it shows and presses a button or Enter. The values
// noted are compared after the call returns. Both tests take their cases from the _data slot of
// the same name.
class TestMessageBoxes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void box_data();
    void box();
    void enterAnswers_data();
    void enterAnswers();
};

void TestMessageBoxes::box_data()
{
    // The values of each row below are matched to these columns by position and type, so both must
    // change together. Enums are stored as int to keep the column types plain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("answer");

    const QList<int> ok{QMessageBox::Ok};
    const QList<int> yesNo{QMessageBox::Yes, QMessageBox::No};
    QTest::newRow("information") << u"information"_s << int(QMessageBox::Information) << ok
                                 << int(QMessageBox::Ok) << true;
    QTest::newRow("error") << u"error"_s << int(QMessageBox::Critical) << ok << int(QMessageBox::Ok)
                           << true;
    QTest::newRow("question") << u"question"_s << int(QMessageBox::Question) << ok
                              << int(QMessageBox::Ok) << true;
    QTest::newRow("confirm yes") << u"confirm"_s << int(QMessageBox::Question) << yesNo
                                 << int(QMessageBox::Yes) << true;
    QTest::newRow("confirm no") << u"confirm"_s << int(QMessageBox::Question) << yesNo
                                << int(QMessageBox::No) << false;
    QTest::newRow("confirm default no, yes")
        << u"confirmDefaultNo"_s << int(QMessageBox::Question) << yesNo << int(QMessageBox::Yes)
        << true;
    QTest::newRow("confirm default no, no")
        << u"confirmDefaultNo"_s << int(QMessageBox::Question) << yesNo << int(QMessageBox::No)
        << false;
}

void TestMessageBoxes::box()
{
    QFETCH(QString, kind);
    QFETCH(int, icon);
    QFETCH(QList<int>, buttons);
    QFETCH(int, press);
    QFETCH(bool, answer);

    QString shownText;
    // No icon has the value -1, so if the timer's action never reads the box, the comparison fails
    // instead of passing by chance.
    int shownIcon = -1;
    QList<int> shownButtons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        shownIcon = int(box->icon());
        for (QAbstractButton* button : box->buttons())
            shownButtons.append(int(box->standardButton(button)));
        // Pressing a button closes the box and lets the blocked prompter call return.
        box->button(QMessageBox::StandardButton(press))->click();
    });

    MessageBoxPrompter prompter;
    const QString text = u"ВНИМАНИЕ!\r\nНе удалось подключиться к ККТ!"_s;
    // Only the two confirm calls give an answer. For the others this stays true, which is why
    // their rows expect true.
    bool result = true;
    if (kind == u"information"_s)
        prompter.information(text);
    else if (kind == u"error"_s)
        prompter.error(text);
    else if (kind == u"question"_s)
        prompter.question(text);
    else if (kind == u"confirm"_s)
        result = prompter.confirm(text);
    else
        result = prompter.confirmDefaultNo(text);

    // The text goes in with CRLF and is shown with a bare LF.
    QCOMPARE(shownText, u"ВНИМАНИЕ!\nНе удалось подключиться к ККТ!"_s);
    QCOMPARE(shownIcon, icon);
    // The order of buttons in a box depends on the platform's style, so both lists are sorted and
    // only the set counts.
    std::sort(shownButtons.begin(), shownButtons.end());
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(shownButtons, buttons);
    QCOMPARE(result, answer);
}

void TestMessageBoxes::enterAnswers_data()
{
    QTest::addColumn<bool>("defaultNo");
    QTest::addColumn<bool>("answer");
    QTest::newRow("confirmation") << false << true;
    // Enter alone must not wipe the register's goods base.
    QTest::newRow("confirmation that cannot be undone") << true << false;
}

void TestMessageBoxes::enterAnswers()
{
    QFETCH(bool, defaultNo);
    QFETCH(bool, answer);
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        // Return goes to the box itself and not to a button, so the default button decides the
        // answer.
        QTest::keyClick(box, Qt::Key_Return);
    });
    MessageBoxPrompter prompter;
    const QString text = u"Внимание!\r\nВы действительно хотите очистить базу в ККТ!"_s;
    // With the same text and key, confirm yields true and confirmDefaultNo yields false.
    QCOMPARE(defaultNo ? prompter.confirmDefaultNo(text) : prompter.confirm(text), answer);
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
