// SPDX-License-Identifier: GPL-3.0-or-later
// The GSM/Wi-Fi grid as the user meets it: labels and help text, and what can
// be typed, composed or pasted into each value cell.
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "StatusTips.h"
#include "params/StringGridModel.h"
#include "ui/gsm/GsmGridView.h"
#include "ui/gsm/TFrameGsmSetting.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives the settings frame as a user would and checks the grid's labels, the help text and the
// input rules of each value cell. Qt Test calls init() and cleanup() around every test function
// and every data row, so each case starts with a fresh, shown frame. The typing, paste and
// composing tests open a cell through OpenEditor(), send one kind of input to the line edit and
// compare its text. The last test goes through real mouse clicks instead, to cover the hand-over
// from one editor to the next.
class TestGsmGrid final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void labelsAndHelp();
    void serverTestControlsHidden();
    void typing_data();
    void typing();
    void pasteTakesOnlyWhatCouldBeTyped_data();
    void pasteTakesOnlyWhatCouldBeTyped();
    void composingGoesAsTyping_data();
    void composingGoesAsTyping();
    void clickingFromCellToCellKeepsWhatWasTyped();

private:
    QLineEdit* OpenEditor(int row, const QString& text);

    // Not started: the frame's register link leads nowhere.
    RegisterRig m_rig;
    ScriptedPrompter m_prompter;
    // Declared last so that it is destroyed first: the frame is built on the prompter, the link
    // and the settings above and must not outlive them.
    std::unique_ptr<TFrameGsmSetting> m_frame;
};

void TestGsmGrid::init()
{
    m_frame = std::make_unique<TFrameGsmSetting>(m_prompter, m_rig.link(), m_rig.settings());
    m_frame->InitGsmGrid();
    // The frame has to be on screen, because isVisible() is false for every child of a hidden
    // window and the checks for hidden controls would then pass without proving anything.
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TestGsmGrid::cleanup()
{
    // Dropping the frame here also discards any editor still open, so no text or focus leaks into
    // the next data row.
    m_frame.reset();
}

void TestGsmGrid::labelsAndHelp()
{
    const StringGridModel& grid = m_frame->GsmGrid();
    QCOMPARE(grid.ColCount(), 2);
    QCOMPARE(grid.RowCount(), 8);
    const QStringList column0{
        u"Параметр"_s,
        u"IP сервера ОФД"_s,
        u"Имя сервера ОФД"_s,
        u"Порт сервера ОФД"_s,
        u"PIN-код сим карты"_s,
        u"APN строка для подключения к Internet"_s,
        u"Логин для подключения к Internet"_s,
        u"Пароль для подключения к Internet"_s,
    };
    // Row 0 is the heading row, which is why only it has text in the value column; the seven
    // settings below start out empty.
    for (int row = 0; row < column0.size(); ++row) {
        // Cells() takes the column first and the row second, while index() below takes the row
        // first. Swapping them compiles without complaint.
        QCOMPARE(grid.Cells(0, row), column0.at(row));
        QCOMPARE(grid.Cells(1, row), row == 0 ? u"Значение"_s : QString());
    }

    auto* view = m_frame->findChild<QTableView*>(u"sgGsm"_s);
    QVERIFY(view);
    // 250 and 595 pixels, the labels' column wider when a label needs it.
    QVERIFY(view->columnWidth(0) >= 250);
    // The total stays at 845, so whatever the labels' column gains the value column gives up: 300
    // for the labels would leave 545.
    QCOMPARE(view->columnWidth(0) + view->columnWidth(1), 250 + 595);
    for (int row = 1; row < column0.size(); ++row)
        QVERIFY2(view->fontMetrics().horizontalAdvance(column0.at(row)) < view->columnWidth(0),
                 qPrintable(column0.at(row)));
    QCOMPARE(view->rowHeight(3), 21);
    // The selection starts on the first value cell, below the heading and beside the labels.
    QCOMPARE(view->currentIndex(), grid.index(1, 1));
    QVERIFY(!(grid.flags(grid.index(2, 0)) & Qt::ItemIsEditable));
    QVERIFY(grid.flags(grid.index(2, 1)) & Qt::ItemIsEditable);

    auto* memo = m_frame->findChild<QPlainTextEdit*>(u"Memo1"_s);
    QVERIFY(memo);
    // The memo is compared line by line as exact text, including blank lines and trailing blanks,
    // so any edit to the help text must be repeated here.
    const QStringList help = memo->toPlainText().split(u'\n');
    QCOMPARE(help.size(), 12);
    QCOMPARE(help.at(0), QString());
    QCOMPARE(help.at(1), u"Для ККТ с GSM модулем заполняются следующие поля:"_s);
    QCOMPARE(help.at(5),
             u" * Пароль для подключения к Intenet. Уточняйте у оператора сотовой связи."_s);
    QCOMPARE(help.at(6), QString());
    QCOMPARE(help.at(9), u" * APN строка для подключения к Internet. Наименование Wi-Fi сети. "_s);
    QCOMPARE(help.at(11), u" * Пароль для подключения к Intenet. Пароль Wi-Fi сети."_s);

    auto* progress = m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s);
    QVERIFY(progress);
    QVERIFY(!progress->isVisible());
    // text() returns the caption with its ampersand, so these checks also pin the keyboard
    // mnemonic of each button.
    QCOMPARE(m_frame->findChild<QPushButton*>(u"Button3"_s)->text(), u"&Записать в ККТ"_s);
    QCOMPARE(m_frame->findChild<QPushButton*>(u"Button4"_s)->text(), u"П&рочитать из ККТ"_s);
}

void TestGsmGrid::serverTestControlsHidden()
{
    // The controls must still exist under these names and merely be hidden; a missing one fails
    // separately from a visible one.
    for (const QString& name : {u"Label2"_s, u"Edit2"_s, u"Button1"_s, u"Button2"_s}) {
        auto* control = m_frame->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(!control->isVisible(), qPrintable(name));
    }
}

// Puts text into the value cell of the given row and returns its line edit, ready for input at the
// end. Returns null when the cell's widget is not a line edit; callers must check, since QVERIFY
// cannot be used in a function that returns a value.
QLineEdit* TestGsmGrid::OpenEditor(int row, const QString& text)
{
    StringGridModel& grid = m_frame->GsmGrid();
    // The text goes into the model before the cell is opened, so that the editor starts from it.
    grid.SetCells(1, row, text);
    auto* view = m_frame->findChild<QTableView*>(u"sgGsm"_s);
    const QModelIndex cell = grid.index(row, 1);
    view->setCurrentIndex(cell);
    // Making the cell current may already have opened its editor, so edit() is called only when
    // the cell has no widget yet.
    if (!view->indexWidget(cell))
        view->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    if (editor) {
        editor->setFocus();
        // Passing false moves the cursor without selecting. If the text stayed selected, the next
        // key would replace it instead of being added: "1" typed after "10.0.0" would give "1".
        editor->end(false);
    }
    return editor;
}

void TestGsmGrid::typing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed"); // "\b" stands for Backspace
    QTest::addColumn<QString>("expected");

    const QString ip15 = u"192.168.100.200"_s;
    const QString name72 = QString(72, u'Ы');
    const QString apn24 = QString(24, u'a');
    // Only the characters and the length are filtered, not the form of the address: "10.0.01" is
    // accepted.
    QTest::newRow("ip digit") << 1 << u"10.0.0"_s << u"1"_s << u"10.0.01"_s;
    QTest::newRow("ip point") << 1 << u"10"_s << u"."_s << u"10."_s;
    QTest::newRow("ip letter refused") << 1 << u"10"_s << u"a"_s << u"10"_s;
    QTest::newRow("ip blank refused") << 1 << u"10"_s << u" "_s << u"10"_s;
    QTest::newRow("ip digit at 15 refused") << 1 << ip15 << u"1"_s << ip15;
    QTest::newRow("ip backspace") << 1 << u"10"_s << u"\b"_s << u"1"_s;
    // A full cell refuses Backspace as well as further characters: 15 characters stay 15 here. The
    // PIN row does the same at 4, yet goes from 3 to 2, and the password row does so at 24.
    QTest::newRow("ip backspace at 15 refused") << 1 << ip15 << u"\b"_s << ip15;
    QTest::newRow("name cyrillic") << 2 << u"ofd"_s << u"Я"_s << u"ofdЯ"_s;
    QTest::newRow("name blank") << 2 << u"ofd"_s << u" "_s << u"ofd "_s;
    // The pair around the limit: 71 characters plus one gives 72, and the next row shows that 72
    // takes no more.
    QTest::newRow("name 71 takes one") << 2 << name72.left(71) << u"x"_s << name72.left(71) + u'x';
    QTest::newRow("name at 72 refused") << 2 << name72 << u"x"_s << name72;
    QTest::newRow("name outside code page refused") << 2 << u"ofd"_s << u"Ω"_s << u"ofd"_s;
    QTest::newRow("port digit") << 3 << u"80"_s << u"8"_s << u"808"_s;
    QTest::newRow("port point refused") << 3 << u"80"_s << u"."_s << u"80"_s;
    QTest::newRow("port at 5 refused") << 3 << u"12345"_s << u"6"_s << u"12345"_s;
    QTest::newRow("pin fourth digit") << 4 << u"123"_s << u"4"_s << u"1234"_s;
    QTest::newRow("pin fifth digit refused") << 4 << u"1234"_s << u"5"_s << u"1234"_s;
    QTest::newRow("pin backspace at 4 refused") << 4 << u"1234"_s << u"\b"_s << u"1234"_s;
    QTest::newRow("pin backspace at 3") << 4 << u"123"_s << u"\b"_s << u"12"_s;
    QTest::newRow("pin letter refused") << 4 << u"1"_s << u"x"_s << u"1"_s;
    QTest::newRow("apn any") << 5 << u"inet"_s << u"."_s << u"inet."_s;
    QTest::newRow("apn at 24 refused") << 5 << apn24 << u"b"_s << apn24;
    QTest::newRow("login at 23 takes one")
        << 6 << apn24.left(23) << u"b"_s << apn24.left(23) + u'b';
    QTest::newRow("password at 24 refused") << 7 << apn24 << u"\b"_s << apn24;
}

void TestGsmGrid::typing()
{
    QFETCH(int, row);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QLineEdit* editor = OpenEditor(row, start);
    QVERIFY(editor);
    // Backspace is recognised by its key code, so it is sent as a real key. Everything else
    // travels as the event's text, because letters such as "Я" cannot be passed to keyClick() as a
    // plain char.
    if (typed == u"\b"_s)
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, typed,
                            Qt::NoModifier);
    QCOMPARE(editor->text(), expected);
}

void TestGsmGrid::pasteTakesOnlyWhatCouldBeTyped_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("status"); // what the status line is told, if anything
    const QString refused = u"Вставка отменена: "_s;
    const QString digits = refused + u"поле принимает только цифры."_s;
    // A number row takes a paste whole or not at all.
    QTest::newRow("pin refuses letters") << 4 << u"12ab"_s << QString() << digits;
    QTest::newRow("pin refuses a fifth digit")
        << 4 << u"12345"_s << QString() << refused + u"поле принимает не более 4 знаков."_s;
    QTest::newRow("pin takes four digits") << 4 << u"1234"_s << u"1234"_s << QString();
    QTest::newRow("ip refuses letters") << 1 << u"ip 10.0.0.1"_s << QString()
                                        << refused + u"поле принимает только цифры и точки."_s;
    QTest::newRow("ip takes an address") << 1 << u"10.0.0.1"_s << u"10.0.0.1"_s << QString();
    QTest::newRow("port refuses a point") << 3 << u"80.1"_s << QString() << digits;
    // Text rows shorten or filter a paste instead of refusing it, and do so silently: 30
    // characters become 24 and the status stays empty.
    QTest::newRow("apn keeps 24") << 5 << QString(30, u'z') << QString(24, u'z') << QString();
    QTest::newRow("name drops characters outside the code page")
        << 2 << u"aΩb"_s << u"ab"_s << QString();
}

void TestGsmGrid::pasteTakesOnlyWhatCouldBeTyped()
{
    QFETCH(int, row);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QFETCH(QString, status);

    QGuiApplication::clipboard()->setText(clipboard);
    QLineEdit* editor = OpenEditor(row, QString());
    QVERIFY(editor);
    // Created after the editor is open and right before the paste, so that only messages caused by
    // the paste are compared.
    StatusTips tips(*m_frame);
    QTest::keySequence(editor, QKeySequence::Paste);
    QCOMPARE(editor->text(), expected);
    // The whole list is compared, so a refusal must give exactly one message and an accepted paste
    // none.
    QCOMPARE(tips.texts, status.isEmpty() ? QStringList() : QStringList{status});
}

void TestGsmGrid::composingGoesAsTyping_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("expected");
    // Composed text is filtered character by character, unlike a paste into a number row: "45中文x"
    // leaves "45" rather than being refused whole.
    QTest::newRow("pin keeps the digits") << 4 << QString() << u"45中文x"_s << u"45"_s;
    // Two places are free after "12", so "3" and "4" go in and "5" is dropped.
    QTest::newRow("pin stops at four") << 4 << u"12"_s << u"345"_s << u"1234"_s;
    // The comma and the blank fall out of ".0,0 1", leaving ".001" to follow "10".
    QTest::newRow("ip keeps digits and points") << 1 << u"10"_s << u".0,0 1"_s << u"10.001"_s;
    QTest::newRow("port refuses a point") << 3 << u"80"_s << u".8"_s << u"808"_s;
    QTest::newRow("name drops characters outside the code page")
        << 2 << u"ofd"_s << u".ру中"_s << u"ofd.ру"_s;
    QTest::newRow("apn drops line breaks") << 5 << u"inet"_s << u"\r\n.ru"_s << u"inet.ru"_s;
    QTest::newRow("login stops at 24")
        << 6 << QString(22, u'a') << u"bcd"_s << QString(22, u'a') + u"bc"_s;
}

void TestGsmGrid::composingGoesAsTyping()
{
    QFETCH(int, row);
    QFETCH(QString, start);
    QFETCH(QString, committed);
    QFETCH(QString, expected);

    QLineEdit* editor = OpenEditor(row, start);
    QVERIFY(editor);
    // An input method delivers finished text in this event rather than as key presses, so a filter
    // on key events alone would never see it.
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(editor, &commit);
    QCOMPARE(editor->text(), expected);
    auto* view = m_frame->findChild<GsmGridView*>(u"sgGsm"_s);
    // Until the editor is committed the model still holds the start text, so this step shows that
    // the filtered text is what gets stored.
    view->CommitOpenEditor();
    QCOMPARE(m_frame->GsmGrid().Cells(1, row), expected);
}

void TestGsmGrid::clickingFromCellToCellKeepsWhatWasTyped()
{
    // Keyboard focus exists only in an active window, and the loop below types into whichever
    // widget has the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    auto* view = m_frame->findChild<QTableView*>(u"sgGsm"_s);
    const StringGridModel& grid = m_frame->GsmGrid();
    const QStringList typed{u"10.0.0.1"_s, u"ofd.example.ru"_s, u"21101"_s, u"1234"_s};
    for (int row = 1; row <= typed.size(); ++row) {
        const QModelIndex cell = grid.index(row, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        // The editor may appear and take focus only after further events are handled, so both
        // checks retry instead of looking once.
        QTRY_VERIFY(view->indexWidget(cell));
        QTRY_COMPARE(QApplication::focusWidget(), view->indexWidget(cell));
        QTest::keyClicks(QApplication::focusWidget(), typed.at(row - 1));
    }
    // The fourth value still sits in an open editor; clicking the password row moves on from it
    // just as the earlier clicks did for the others.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(grid.index(7, 1)).center());
    for (int row = 1; row <= typed.size(); ++row)
        QTRY_COMPARE(grid.Cells(1, row), typed.at(row - 1));

    // What was typed stays in sight: the value cells are drawn with their text.
    const QImage shown = view->viewport()->grab().toImage();
    for (int row = 1; row <= typed.size(); ++row) {
        const QRect cell = view->visualRect(grid.index(row, 1));
        // Sampled near the right edge at mid-height, which the short texts typed here do not
        // reach, so it gives the cell's plain background.
        const QColor background = shown.pixelColor(cell.right() - 2, cell.center().y());
        bool inked = false;
        // One pixel differing from the background within the first 60 columns counts as drawn
        // text. The top and bottom edges are left out so that a border is not mistaken for it.
        for (int x = cell.left(); x < cell.left() + 60 && !inked; ++x)
            for (int y = cell.top() + 2; y < cell.bottom() - 2 && !inked; ++y)
                inked = shown.pixelColor(x, y) != background;
        QVERIFY2(inked, qPrintable(typed.at(row - 1)));
    }
}

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestGsmGrid)
#include "tst_gsmgrid.moc"
