// SPDX-License-Identifier: GPL-3.0-or-later
// The connection settings dialog: what it shows, its enabling rules, the link
// check against the register emulator, Cancel and Apply.
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "app/TFormSett.h"
#include "common/ConnectionSettings.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Compared as a whole with the prompter's text, so the \r\n between the two lines counts as well.
// The link check rows and the access problem test share it.
const QString kLinkFailed = u"ВНИМАНИЕ!\r\nНе удалось подключиться к ККТ!"_s;

// The four fields are listed by hand. A field added to TStructSetting has to be added here too, or
// the tests that prove the settings untouched will not notice a change in it.
bool SameSettings(const TStructSetting& a, const TStructSetting& b)
{
    return a.NumKKT == b.NumKKT && a.Port.Name == b.Port.Name && a.Port.Speed == b.Port.Speed &&
           a.Port.TimeOut == b.Port.TimeOut;
}

// Speed, time-out and number are neighbours of the same type, so the compiler lets a swap through.
// Settings(u"COM1"_s, 19200, 3500, 5) means speed 19200, time-out 3500 and number 5.
TStructSetting Settings(const QString& name, qint32 speed, qint32 timeOut, qint32 numKkt)
{
    TStructSetting settings;
    settings.Port.Name = name;
    settings.Port.Speed = speed;
    settings.Port.TimeOut = timeOut;
    settings.NumKKT = numKkt;
    return settings;
}

} // namespace

// A test opens the dialog on m_settings, works its controls through their object names and then
// checks up to three places: the dialog itself, the messages recorded by m_prompter, and
// m_settings, where applied values arrive. Qt Test runs init() and cleanup() around each data row
// as well, so no row sees the dialog or the rig of the one before.
class TestFormSett final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void layout();
    void onShow_data();
    void onShow();
    void timeOutBox_data();
    void timeOutBox();
    void numberBoxEnablesBothButtons();
    void choosingPortOrSpeedEnablesApply();
    void boxesTakeDigitsOnly();
    void composedAndPastedText_data();
    void composedAndPastedText();
    void negativeNumberFromTheFileIsShownAsItIs();
    void linkCheck_data();
    void linkCheck();
    void cancelChangesNothing();
    void applyTakesTheTypedValues();
    void applyWithValueThatIsNoNumberChangesNothing_data();
    void applyWithValueThatIsNoNumberChangesNothing();
    void enterEndsNothing_data();
    void enterEndsNothing();
    void portListReadAnewWhenOpened();
    void labelsNameTheirBoxes();
    void accessProblemFollowsFailedCheck();

private:
    void Open(const QStringList& comList, const TStructSetting& settings);
    // Finds a control by object name and type together. findChild gives null when either does not
    // match, and the tests use the result without a check, so renaming a control in the dialog
    // means renaming it here.
    template <typename T> T* Control(const QString& name) const
    {
        return m_dialog->findChild<T*>(name);
    }

    // The register the dialog checks the link to; it runs only where a test starts it.
    std::unique_ptr<RegisterRig> m_rig;
    // Members are destroyed in reverse order, so the dialog, declared last, goes before the
    // prompter, settings and rig it was built with. Keep m_dialog at the end.
    ScriptedPrompter m_prompter;
    TStructSetting m_settings;
    std::unique_ptr<TFormSett> m_dialog;
};

// The prompter is one object for the whole run, so messages left by an earlier row would be
// counted in this one unless cleared. The rig is built afresh, but not started.
void TestFormSett::init()
{
    m_prompter.clear();
    m_rig = std::make_unique<RegisterRig>();
}

// The dialog goes first because it was built with the rig's link. A failed QVERIFY returns at once
// and skips the last reset; the next init() then replaces the rig by assignment.
void TestFormSett::cleanup()
{
    m_dialog.reset();
    QVERIFY(m_rig->stop());
    m_rig.reset();
}

// Shows the dialog without a modal loop, so the test keeps control and can click and type. The
// dialog gets the member m_settings, not the argument, which is why a test can read there what
// Apply stored. On a second call in one test the old dialog is destroyed once the new one is
// built, and pointers to its controls die with it.
void TestFormSett::Open(const QStringList& comList, const TStructSetting& settings)
{
    m_settings = settings;
    m_dialog = std::make_unique<TFormSett>(comList, m_settings, m_rig->link(), m_prompter);
    m_dialog->show();
}

void TestFormSett::layout()
{
    Open({u"COM1"_s}, Settings(u"COM1"_s, 19200, 3500, 0));
    QCOMPARE(m_dialog->windowTitle(), u"Настройки связи с ККТ"_s);
    QCOMPARE(m_dialog->size(), QSize(363, 183));
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowCloseButtonHint));
    QStringList labels;
    // findChildren returns the labels in the order of the object tree, so the comparison below
    // fixes their order as well as their texts.
    for (const QLabel* label : m_dialog->findChildren<QLabel*>())
        labels.append(label->text());
    QCOMPARE(labels,
             (QStringList{u"COM порт:"_s, u"Скорость:"_s, u"Тайм-аут:"_s, u"Номер ККМ:"_s}));
    // text() returns the caption with its ampersand, so these three lines also fix the mnemonic
    // letters.
    QCOMPARE(Control<QPushButton>(u"Button3"_s)->text(), u"П&роверить связь с ККТ"_s);
    QCOMPARE(Control<QPushButton>(u"Button2"_s)->text(), u"&Применить"_s);
    QCOMPARE(Control<QPushButton>(u"Button1"_s)->text(), u"&Отмена"_s);
    auto* speeds = Control<QComboBox>(u"ComboBox2"_s);
    QStringList speedItems;
    for (int i = 0; i < speeds->count(); ++i)
        speedItems.append(speeds->itemText(i));
    QCOMPARE(speedItems, (QStringList{u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"19200"_s,
                                      u"38400"_s, u"57600"_s, u"115200"_s}));
    QVERIFY(!speeds->isEditable());
    QVERIFY(!Control<QComboBox>(u"ComboBox1"_s)->isEditable());
    // A widget becomes QApplication::focusWidget() when its window is active, so activation is
    // awaited first. The focus starts on the Cancel button.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(u"Button1"_s));
}

// An index of -1 means nothing is selected. Speeds count from 0 in the fixed list of eight: 19200
// is 4, 115200 is 7, and 14400 is not listed, hence -1. Apply starts enabled when the port is
// found, the speed is listed and the time-out is not 0; the disabled rows each break one of these
// conditions. The port is matched with regard to case, so "com3" does not find "COM3".
void TestFormSett::onShow_data()
{
    QTest::addColumn<QStringList>("comList");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("timeOut");
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<int>("speedIndex");
    QTest::addColumn<bool>("applyEnabled");

    const QStringList ports{u"COM1"_s, u"COM3"_s};
    QTest::newRow("no settings file yet")
        << ports << QString() << 19200 << 3500 << -1 << 4 << false;
    QTest::newRow("saved port found") << ports << u"COM3"_s << 115200 << 3500 << 1 << 7 << true;
    QTest::newRow("saved port unplugged")
        << ports << u"COM7"_s << 19200 << 3500 << -1 << 4 << false;
    QTest::newRow("saved port differs in case")
        << ports << u"com3"_s << 19200 << 3500 << -1 << 4 << false;
    QTest::newRow("speed written by hand")
        << ports << u"COM1"_s << 14400 << 3500 << 0 << -1 << false;
    QTest::newRow("time-out 0") << ports << u"COM1"_s << 19200 << 0 << 0 << 4 << false;
    QTest::newRow("no ports at all")
        << QStringList() << u"COM1"_s << 19200 << 3500 << -1 << 4 << false;
}

void TestFormSett::onShow()
{
    QFETCH(QStringList, comList);
    QFETCH(QString, name);
    QFETCH(int, speed);
    QFETCH(int, timeOut);
    QFETCH(int, portIndex);
    QFETCH(int, speedIndex);
    QFETCH(bool, applyEnabled);

    Open(comList, Settings(name, speed, timeOut, 42));
    auto* ports = Control<QComboBox>(u"ComboBox1"_s);
    QCOMPARE(ports->count(), comList.size());
    for (int i = 0; i < comList.size(); ++i)
        QCOMPARE(ports->itemText(i), comList.at(i));
    QCOMPARE(ports->currentIndex(), portIndex);
    QCOMPARE(Control<QComboBox>(u"ComboBox2"_s)->currentIndex(), speedIndex);
    QCOMPARE(Control<QLineEdit>(u"Edit1"_s)->text(), QString::number(timeOut));
    QCOMPARE(Control<QLineEdit>(u"Edit2"_s)->text(), u"42"_s);
    QCOMPARE(Control<QPushButton>(u"Button2"_s)->isEnabled(), applyEnabled);
    // The link check stays available even with no port or speed selected. Number 42 is in its box
    // in each row, and it is the number box that can disable this button.
    QVERIFY(Control<QPushButton>(u"Button3"_s)->isEnabled());
}

// The rule goes by value, not by the look of the text: "00" is zero and disables Apply, while
// "0300" is 300 and enables it. 99999999999 is above 2147483647, the largest 32-bit value, so it
// counts as no number although the box accepts the digits.
void TestFormSett::timeOutBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("applyEnabled");
    QTest::newRow("0") << u"0"_s << false;
    QTest::newRow("00") << u"00"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("10") << u"10"_s << true;
    QTest::newRow("leading zero") << u"0300"_s << true;
    QTest::newRow("beyond 32 bits") << u"99999999999"_s << false;
}

void TestFormSett::timeOutBox()
{
    QFETCH(QString, text);
    QFETCH(bool, applyEnabled);
    // Start from a state where Apply is disabled for another reason.
    Open({u"COM1"_s}, Settings(QString(), 19200, 3500, 0));
    auto* edit = Control<QLineEdit>(u"Edit1"_s);
    // The box opens with 3500, and typed keys would be added to that text. Keys are used rather
    // than setText so that the text passes the box's input filter.
    edit->clear();
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
    QCOMPARE(Control<QPushButton>(u"Button2"_s)->isEnabled(), applyEnabled);
}

void TestFormSett::numberBoxEnablesBothButtons()
{
    Open({u"COM1"_s}, Settings(u"COM1"_s, 19200, 3500, 5));
    auto* edit = Control<QLineEdit>(u"Edit2"_s);
    auto* apply = Control<QPushButton>(u"Button2"_s);
    auto* check = Control<QPushButton>(u"Button3"_s);
    // The number is the single digit 5, so one Backspace empties the box, and that disables both
    // buttons.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!apply->isEnabled());
    QVERIFY(!check->isEnabled());
    // Zero is a valid register number, unlike a zero time-out, so typing it enables both buttons
    // again.
    QTest::keyClicks(edit, u"0"_s);
    QVERIFY(apply->isEnabled());
    QVERIFY(check->isEnabled());
}

void TestFormSett::choosingPortOrSpeedEnablesApply()
{
    Open({u"COM1"_s, u"COM2"_s}, Settings(u"COM9"_s, 14400, 3500, 0));
    auto* apply = Control<QPushButton>(u"Button2"_s);
    QVERIFY(!apply->isEnabled());
    // Choosing COM2 enables Apply although the speed still has no selection, since 14400 is not in
    // the list. A choice in one list does not wait for the other.
    Control<QComboBox>(u"ComboBox1"_s)->setCurrentIndex(1);
    QVERIFY(apply->isEnabled());

    Open({u"COM1"_s}, Settings(u"COM1"_s, 14400, 3500, 0));
    // Opening the second dialog destroyed the first one, so the button has to be looked up again
    // before it is used. This time the port is found and the speed is missing.
    apply = Control<QPushButton>(u"Button2"_s);
    QVERIFY(!apply->isEnabled());
    Control<QComboBox>(u"ComboBox2"_s)->setCurrentIndex(3);
    QVERIFY(apply->isEnabled());
}

void TestFormSett::boxesTakeDigitsOnly()
{
    Open({u"COM1"_s}, Settings(u"COM1"_s, 19200, 3500, 0));
    for (const QString& name : {u"Edit1"_s, u"Edit2"_s}) {
        auto* edit = Control<QLineEdit>(name);
        edit->clear();
        // The refused characters drop out one by one and the digits around them stay, so "1a2-3
        // .4+" leaves "1234".
        QTest::keyClicks(edit, u"1a2-3 .4+"_s);
        QCOMPARE(edit->text(), u"1234"_s);
        // This event carries the letter as text with an unknown key code, so the box has to refuse
        // it by its text alone.
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, u"Я"_s, Qt::NoModifier);
        QCOMPARE(edit->text(), u"1234"_s);
    }
}

void TestFormSett::composedAndPastedText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("composed"); // else pasted
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    // Composed characters go one at a time, as typed keys do; a paste goes in
    // whole or not at all.
    QTest::newRow("time-out: composed") << u"Edit1"_s << true << u"45中文x0"_s << u"1450"_s;
    QTest::newRow("number: composed") << u"Edit2"_s << true << u"-7 ٣"_s << u"17"_s;
    QTest::newRow("time-out: pasted digits") << u"Edit1"_s << false << u"000"_s << u"1000"_s;
    QTest::newRow("number: pasted sign refused") << u"Edit2"_s << false << u"-7"_s << u"1"_s;
}

void TestFormSett::composedAndPastedText()
{
    QFETCH(QString, box);
    QFETCH(bool, composed);
    QFETCH(QString, text);
    QFETCH(QString, after);
    Open({u"COM1"_s}, Settings(u"COM1"_s, 19200, 1, 1));
    auto* edit = Control<QLineEdit>(box);
    QCOMPARE(edit->text(), u"1"_s);
    edit->setFocus();
    // Puts the cursor behind the "1" without selecting it, so the new text is appended and does
    // not replace it: "1" and a pasted "000" give "1000".
    edit->end(false);
    if (composed) {
        // A commit string is how an input method delivers finished text. It reaches the box
        // without key events, so a filter that watches keys alone would miss it.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    } else {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
    }
    QCOMPARE(edit->text(), after);
}

void TestFormSett::negativeNumberFromTheFileIsShownAsItIs()
{
    // ProgSett.ini may hold what the boxes cannot be typed into.
    Open({u"COM1"_s}, Settings(u"COM1"_s, 19200, 3500, -5));
    QCOMPARE(Control<QLineEdit>(u"Edit2"_s)->text(), u"-5"_s);
}

// The last column is the number of frames the emulator must have received. An empty port or an
// unreadable time-out ends the check before anything is sent, hence 0. A silent register and one
// answering with an error status both get exactly 1, so a failed check is not repeated. Success
// and the bad parameter are reported as Information, a failed link as a Question.
void TestFormSett::linkCheck_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<bool>("choosePort");
    QTest::addColumn<QString>("timeOut");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("requests");

    const int information = int(ScriptedPrompter::Kind::Information);
    const int question = int(ScriptedPrompter::Kind::Question);
    QTest::newRow("register answers")
        << QStringList() << true << u"1000"_s << u"Связь с ККТ установленна!"_s << information << 1;
    QTest::newRow("no answer") << QStringList{u"--silent"_s} << true << u"300"_s << kLinkFailed
                               << question << 1;
    QTest::newRow("error status") << QStringList{u"--status"_s, u"7"_s} << true << u"1000"_s
                                  << kLinkFailed << question << 1;
    QTest::newRow("empty port") << QStringList() << false << u"300"_s << kLinkFailed << question
                                << 0;
    QTest::newRow("time-out not a number")
        << QStringList() << true << u"99999999999"_s << u"ВНИМАНИЕ!\r\nНеккоректный параметр!"_s
        << information << 0;
}

void TestFormSett::linkCheck()
{
    QFETCH(QStringList, simOptions);
    QFETCH(bool, choosePort);
    QFETCH(QString, timeOut);
    QFETCH(QString, message);
    QFETCH(int, kind);
    QFETCH(int, requests);

    QVERIFY(m_rig->start(simOptions));
    KktSimProcess& sim = m_rig->sim();
    // The speed here is 9600, but 19200 is chosen in the box below. The check must work with what
    // the boxes hold and still leave these values alone, which SameSettings confirms at the end.
    // The empty name keeps the port unselected unless the row chooses it.
    const TStructSetting applied = Settings(QString(), 9600, 3500, 0);
    Open({sim.comName()}, applied);
    if (choosePort)
        Control<QComboBox>(u"ComboBox1"_s)->setCurrentIndex(0);
    Control<QComboBox>(u"ComboBox2"_s)->setCurrentText(u"19200"_s);
    Control<QLineEdit>(u"Edit1"_s)->setText(timeOut);

    Control<QPushButton>(u"Button3"_s)->click();
    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(int(m_prompter.shown.first().kind), kind);
    // The message is there as soon as click() returns, but the emulator may report its frame a
    // little later, so the count is polled.
    QTRY_COMPARE(sim.rxFrames().size(), requests);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(SameSettings(m_settings, applied));
    QVERIFY(sim.stop());
}

void TestFormSett::cancelChangesNothing()
{
    const TStructSetting before = Settings(u"COM1"_s, 19200, 3500, 3);
    Open({u"COM1"_s, u"COM2"_s}, before);
    Control<QComboBox>(u"ComboBox1"_s)->setCurrentIndex(1);
    Control<QComboBox>(u"ComboBox2"_s)->setCurrentIndex(0);
    Control<QLineEdit>(u"Edit1"_s)->setText(u"100"_s);
    Control<QLineEdit>(u"Edit2"_s)->setText(u"9"_s);
    Control<QPushButton>(u"Button3"_s)->click(); // COM2 does not exist here
    Control<QPushButton>(u"Button1"_s)->click();
    // QDialog::Rejected is 0, the same as the result of a dialog nobody has closed yet. The
    // visibility check that follows is what tells the two apart.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(SameSettings(m_settings, before));
}

void TestFormSett::applyTakesTheTypedValues()
{
    Open({u"COM1"_s, u"COM3"_s}, Settings(u"COM1"_s, 19200, 3500, 0));
    Control<QComboBox>(u"ComboBox1"_s)->setCurrentIndex(1);
    Control<QComboBox>(u"ComboBox2"_s)->setCurrentIndex(7);
    Control<QLineEdit>(u"Edit1"_s)->setText(u"500"_s);
    // 2147483647 is the largest value a qint32 holds, so this is the upper edge of what Apply
    // accepts. Index 7 above is 115200.
    Control<QLineEdit>(u"Edit2"_s)->setText(u"2147483647"_s);
    Control<QPushButton>(u"Button2"_s)->click();
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(m_prompter.shown.isEmpty());
    QVERIFY(SameSettings(m_settings, Settings(u"COM3"_s, 115200, 500, 2147483647)));
}

void TestFormSett::applyWithValueThatIsNoNumberChangesNothing_data()
{
    QTest::addColumn<int>("speedIndex");
    QTest::addColumn<QString>("timeOut");
    QTest::addColumn<QString>("numKkt");
    QTest::addColumn<QString>("badText");
    QTest::newRow("no speed chosen") << -1 << u"500"_s << u"1"_s << QString();
    QTest::newRow("time-out emptied") << 7 << QString() << u"1"_s << QString();
    // 4294967296 is 2 to the power of 32, and cutting it to 32 bits would give 0, a valid number.
    // The row makes sure it is refused and not cut. With no speed or an emptied time-out the
    // refused text is empty.
    QTest::newRow("number beyond 32 bits") << 7 << u"500"_s << u"4294967296"_s << u"4294967296"_s;
}

void TestFormSett::applyWithValueThatIsNoNumberChangesNothing()
{
    QFETCH(int, speedIndex);
    QFETCH(QString, timeOut);
    QFETCH(QString, numKkt);
    QFETCH(QString, badText);

    const TStructSetting before = Settings(u"COM1"_s, 14400, 3500, 0);
    Open({u"COM1"_s, u"COM3"_s}, before);
    Control<QComboBox>(u"ComboBox2"_s)->setCurrentIndex(speedIndex);
    Control<QLineEdit>(u"Edit1"_s)->setText(timeOut);
    Control<QLineEdit>(u"Edit2"_s)->setText(numKkt);
    // A later change enables Apply again, as a user can do.
    Control<QComboBox>(u"ComboBox1"_s)->setCurrentIndex(1);
    // click() on a disabled button does nothing, so without the check below a disabled Apply would
    // look like a refusal with no message.
    auto* apply = Control<QPushButton>(u"Button2"_s);
    QVERIFY(apply->isEnabled());

    apply->click();
    QCOMPARE(m_prompter.shown.size(), 1);
    QVERIFY(m_prompter.shown.first().kind == ScriptedPrompter::Kind::Error);
    // The message has to quote the refused text in apostrophes. For an empty badText that means
    // two apostrophes in a row.
    QVERIFY2(m_prompter.shown.first().text.contains(u'\'' + badText + u'\''),
             qPrintable(m_prompter.shown.first().text));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), 0);
    QVERIFY(SameSettings(m_settings, before));
}

void TestFormSett::enterEndsNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("time-out") << u"Edit1"_s;
    QTest::newRow("register number") << u"Edit2"_s;
    QTest::newRow("port list") << u"ComboBox1"_s;
}

// Only the dialog's buttons end it; Enter neither applies nor starts a link check.
void TestFormSett::enterEndsNothing()
{
    QFETCH(QString, box);
    Open({u"COM1"_s, u"COM2"_s}, Settings(u"COM1"_s, 19200, 3500, 0));
    auto* control = Control<QWidget>(box);
    control->setFocus();
    // In a QDialog, Enter in a line edit normally clicks an auto-default button. The spies catch
    // such a click even if it leaves no message and no change in the dialog. Key_Return is the
    // main key, Key_Enter the one on the keypad.
    QSignalSpy checks(Control<QPushButton>(u"Button3"_s), &QPushButton::clicked);
    QSignalSpy applies(Control<QPushButton>(u"Button2"_s), &QPushButton::clicked);
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_Enter);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), 0);
    QCOMPARE(checks.size(), 0);
    QCOMPARE(applies.size(), 0);
    QVERIFY(m_prompter.shown.isEmpty());
}

void TestFormSett::portListReadAnewWhenOpened()
{
    m_settings = Settings(u"COM3"_s, 19200, 3500, 0);
    QList<ComPortInfo> present{{u"COM1"_s, u"/dev/ttyS0"_s, {}, {}, {}, {}},
                               {u"COM3"_s, u"/dev/ttyUSB0"_s, u"USB-Serial"_s, {}, 0x067b, 0x2303}};
    int reads = 0;
    m_dialog = std::make_unique<TFormSett>(
        present, [&] { ++reads; return present; }, m_settings, m_rig->link(), m_prompter);
    m_dialog->show();
    auto* ports = Control<QComboBox>(u"ComboBox1"_s);
    QCOMPARE(ports->count(), 2);
    // The USB numbers appear as four hex digits with the leading zero kept, so 0x067b reads
    // "067b". A port without them has no bracket, as the COM2 entry shows further down.
    QCOMPARE(ports->currentText(), u"COM3 — /dev/ttyUSB0, USB-Serial (USB 067b:2303)"_s);

    // An adapter plugged in meanwhile is there when the list opens; the choice stays.
    present.insert(1, {u"COM2"_s, u"/dev/ttyACM0"_s, u"CDC"_s, {}, {}, {}});
    ports->showPopup();
    ports->hidePopup();
    // One opening means one reading. Building and showing the dialog used the list it was given.
    QCOMPARE(reads, 1);
    QCOMPARE(ports->count(), 3);
    QCOMPARE(ports->itemText(1), u"COM2 — /dev/ttyACM0, CDC"_s);
    // The item's data holds the bare port name, while its text also carries the device and
    // description. The bare name is what Apply stores, as the last check shows.
    QCOMPARE(ports->currentData().toString(), u"COM3"_s);
    // Reading the list is no change of the port: "Применить" stays as it was.
    QVERIFY(Control<QPushButton>(u"Button2"_s)->isEnabled());

    ports->setCurrentIndex(1);
    Control<QPushButton>(u"Button2"_s)->click();
    QCOMPARE(m_settings.Port.Name, u"COM2"_s);
}

void TestFormSett::labelsNameTheirBoxes()
{
    Open({u"COM1"_s}, Settings(u"COM1"_s, 19200, 3500, 0));
    const QList<std::pair<QString, QString>> pairs{{u"COM порт:"_s, u"ComboBox1"_s},
                                                   {u"Скорость:"_s, u"ComboBox2"_s},
                                                   {u"Тайм-аут:"_s, u"Edit1"_s},
                                                   {u"Номер ККМ:"_s, u"Edit2"_s}};
    for (const auto& [caption, box] : pairs) {
        const auto labels = m_dialog->findChildren<QLabel*>();
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&](QLabel* each) { return each->text() == caption; });
        // Has to come before the iterator is used, since end() must not be dereferenced. It also
        // prints which caption was not found.
        QVERIFY2(label != labels.end(), qPrintable(caption));
        QCOMPARE((*label)->buddy(), Control<QWidget>(box));
        // The accessible name is the caption without its colon, for example "COM порт", so a
        // screen reader announces the box by the name shown beside it.
        QCOMPARE(Control<QWidget>(box)->accessibleName(), QString(caption).remove(u':'));
    }
}

// A port that would not open for lack of rights gets its reason after the message.
void TestFormSett::accessProblemFollowsFailedCheck()
{
    // The rig is not started in this test, so the check of COM97 fails and the dialog goes on to
    // ask for a reason.
    Open({u"COM97"_s}, Settings(u"COM97"_s, 19200, 100, 1));
    QString asked;
    // The callback is set after the dialog is built but before the click that uses it. It gets the
    // name of the port being checked, and the text it returns becomes a second message, after the
    // failure and not in place of it.
    m_dialog->SetAccessCheck([&asked](const QString& port) {
        asked = port;
        return u"Нет доступа к порту"_s;
    });
    Control<QPushButton>(u"Button3"_s)->click();
    QCOMPARE(asked, u"COM97"_s);
    QCOMPARE(m_prompter.texts(), (QStringList{kLinkFailed, u"Нет доступа к порту"_s}));
}

// Supplies main() with a QApplication. The .moc file is included below it because the Q_OBJECT
// class is defined in this source file and its meta-object code has to be compiled with it.
QTEST_MAIN(TestFormSett)
#include "tst_formsett.moc"
