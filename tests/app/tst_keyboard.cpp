// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard alone: Tab and Shift+Tab cross the frames in the order of the
// screen and leave the grids, an open cell editor is committed on the way out,
// Ctrl+A stays in its box, the menu button opens from the keyboard, and every
// button of a screen has its own mnemonic.
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "TarnFrameFixture.h"
#include "app/TFormMain.h"
#include "app/TFormSett.h"
#include "params/StringGridModel.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"
#include "ui/scanner/TFormScannerSetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The object name Qt itself gives to the tab bar inside a QTabWidget. The frame does not set it,
// so it depends on Qt keeping that name.
const QString kTabBar = u"qt_tabwidget_tabbar"_s;

// Returns a name in all cases, so that a failed comparison shows where the focus went. "(none)"
// means no widget has the focus, while an empty string means a focused widget without an object
// name.
QString FocusName()
{
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : u"(none)"_s;
}

// Shift+Tab reaches a widget as Key_Backtab with Shift held, not as Key_Tab, so the two directions
// need different keys. The extra modifiers are added to either.
void PressTab(bool forward, Qt::KeyboardModifiers extra = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    // In a helper, QVERIFY marks the test as failed and returns from the helper alone. The calling
    // test goes on to its next line.
    QVERIFY(focused);
    if (forward)
        QTest::keyClick(focused, Qt::Key_Tab, extra);
    else
        QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier | extra);
}

// The letter after the one single '&' of a caption, or nothing.
QChar Mnemonic(const QString& caption)
{
    // "&Отмена" gives О and "П&роверить" gives Р. A caption with no ampersand, with one at its
    // very end or with two of them gives a null QChar. The letter is made upper case so that
    // captions can be compared without regard to case.
    const qsizetype at = caption.indexOf(u'&');
    if (at < 0 || at + 1 >= caption.size() || caption.indexOf(u'&', at + 1) >= 0)
        return {};
    return caption.at(at + 1).toUpper();
}

// The main window, shown, with the frame that the menu item opens.
std::unique_ptr<TFormMain> WindowWithFrame(const QString& menuItem, const QString& programDir,
                                           Prompter& prompter)
{
    // The port lister returns a fixed COM1, so the window does not depend on the ports of the
    // machine. The prompter is taken by reference, so callers declare it before the window and it
    // outlives it.
    auto window = std::make_unique<TFormMain>(
        programDir, prompter, [](const QString&) { return QStringList{u"COM1"_s}; });
    window->show();
    window->activateWindow();
    // Has to come before the trigger, because a disabled QAction ignores trigger() and no frame
    // would open.
    window->EnableProgramming(true);
    window->findChild<QAction*>(menuItem)->trigger();
    return window;
}

} // namespace

// The grid and walk tests use the parameter frame of m_fixture, built anew for each row. The tests
// that need a whole window or a dialog drop that fixture first and build their own, so that two
// windows do not compete for the focus. Since focus changes may arrive late, the tests mostly poll
// for them before sending the next key.
class TestKeyboard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void goodsTabWalk_data();
    void goodsTabWalk();
    void tabLeavesGridWithoutWrapping_data();
    void tabLeavesGridWithoutWrapping();
    void tabFromOpenEditorCommitsAndLeaves_data();
    void tabFromOpenEditorCommitsAndLeaves();
    void gsmEditorTabLeavesGrid();
    void ctrlASelectsOwnBoxOnly_data();
    void ctrlASelectsOwnBoxOnly();
    void menuButtonOpensFromKeyboard_data();
    void menuButtonOpensFromKeyboard();
    void firstTabInShownFrameLandsOnVisibleControl_data();
    void firstTabInShownFrameLandsOnVisibleControl();
    void mnemonicsOnEachScreen_data();
    void mnemonicsOnEachScreen();

private:
    void ShowGoodsTab();
    QTableView& Goods() const { return m_fixture->Grid(u"SGBase"_s); }

    std::unique_ptr<TarnFrameFixture> m_fixture;
};

void TestKeyboard::init()
{
    m_fixture = std::make_unique<TarnFrameFixture>();
}

// Some tests have already dropped the fixture; a reset of an empty pointer does nothing.
void TestKeyboard::cleanup()
{
    m_fixture.reset();
}

void TestKeyboard::ShowGoodsTab()
{
    auto& tabs = m_fixture->Find<QTabWidget>(u"PageControl1"_s);
    // The grid's parent is the page of the goods tab, so the page is found through the grid and
    // not by a tab number.
    tabs.setCurrentWidget(Goods().parentWidget());
    m_fixture->Frame().setFocus();
    // Setting the focus on the frame has to end on its tab bar. The walks start from there, so it
    // is awaited.
    QTRY_COMPARE(FocusName(), kTabBar);
}

void TestKeyboard::goodsTabWalk_data()
{
    QTest::addColumn<bool>("forward");
    QTest::newRow("Tab") << true;
    QTest::newRow("Shift+Tab") << false;
}

// From the tabs: the range boxes, the item box and the buttons of the goods tab,
// its grid, then the transfer controls, and round to the tabs again.
void TestKeyboard::goodsTabWalk()
{
    QFETCH(bool, forward);
    // The walk starts on the tab bar, which is therefore the last stop and not the first: 14
    // presses visit 13 controls and come back.
    QStringList screenOrder{u"Edit3"_s,   u"Edit4"_s,       u"Edit11"_s,  u"Button6"_s,
                            u"Button1"_s, u"Button2"_s,     u"Button5"_s, u"Button7"_s,
                            u"SGBase"_s,  u"CheckVerify"_s, u"Button3"_s, u"writeChangedButton"_s,
                            u"Button4"_s, kTabBar};
    if (!forward)
        std::reverse(screenOrder.begin(), screenOrder.end() - 1);
    ShowGoodsTab();
    QStringList visited;
    for (qsizetype step = 0; step < screenOrder.size(); ++step) {
        PressTab(forward);
        visited.append(FocusName());
    }
    // The whole path is compared at once, so a control that is skipped, visited twice or out of
    // place makes the test fail.
    QCOMPARE(visited, screenOrder);
}

// Items 1 and 6000 are the two ends of the grid, where a table that handles Tab itself would wrap
// round or move to another cell. Button7 and CheckVerify are the neighbours of the grid in the
// walk above. The Ctrl rows expect the same landing place as those without it.
void TestKeyboard::tabLeavesGridWithoutWrapping_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("landsOn");

    QTest::newRow("Shift+Tab on item 1") << 1 << false << Qt::KeyboardModifiers() << u"Button7"_s;
    QTest::newRow("Tab on item 6000") << 6000 << true << Qt::KeyboardModifiers() << u"CheckVerify"_s;
    QTest::newRow("Ctrl+Shift+Tab on item 1")
        << 1 << false << Qt::KeyboardModifiers(Qt::ControlModifier) << u"Button7"_s;
    QTest::newRow("Ctrl+Tab on item 6000")
        << 6000 << true << Qt::KeyboardModifiers(Qt::ControlModifier) << u"CheckVerify"_s;
}

// The grid keeps its cell and gives up the focus; the arrows still move inside.
void TestKeyboard::tabLeavesGridWithoutWrapping()
{
    QFETCH(int, row);
    QFETCH(bool, forward);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, landsOn);

    ShowGoodsTab();
    QTableView& goods = Goods();
    goods.setFocus();
    goods.setCurrentIndex(goods.model()->index(row, 1));
    // Making a cell current can open its editor, and then a child of the grid has the focus. Both
    // cases are accepted here, and the editor, if there is one, is closed next.
    QTRY_VERIFY(goods.hasFocus() || goods.isAncestorOf(QApplication::focusWidget()));
    // Closing the editor that the current cell opened hands the focus to the grid.
    if (QWidget* editor = m_fixture->OpenEditor(goods))
        QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(goods.hasFocus());
    QTest::keyClick(&goods, Qt::Key_Down);
    // From item 1 the arrow goes to 2; from 6000, the last row, it stays at 6000.
    QCOMPARE(goods.currentIndex().row(), std::min(row + 1, 6000));
    // The arrow has moved the current cell, so it is put back. This can open an editor again,
    // hence the second Escape.
    goods.setCurrentIndex(goods.model()->index(row, 1));
    if (QWidget* editor = m_fixture->OpenEditor(goods))
        QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(goods.hasFocus());

    PressTab(forward, modifiers);
    QTRY_COMPARE(FocusName(), landsOn);
    // Tab moved the focus but not the current cell, so coming back to the grid finds the same
    // place.
    QCOMPARE(goods.currentIndex(), goods.model()->index(row, 1));
}

void TestKeyboard::tabFromOpenEditorCommitsAndLeaves_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("landsOn");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Tab on the last cell") << 5 << 6000 << u"7"_s << true << none << u"CheckVerify"_s;
    QTest::newRow("Shift+Tab on the first cell")
        << 1 << 1 << u"SALT"_s << false << none << u"Button7"_s;
    // A cell in the middle has neighbours on both sides, yet Tab leaves the grid from here too and
    // does not go on to the next cell.
    QTest::newRow("Tab in the middle") << 3 << 2500 << u"4601234"_s << true << none << u"CheckVerify"_s;
    QTest::newRow("Ctrl+Tab on the last cell")
        << 5 << 6000 << u"3"_s << true << Qt::KeyboardModifiers(Qt::ControlModifier)
        << u"CheckVerify"_s;
}

// The typed value is in the grid, no editor stays open, and the next key goes to
// the control that has the focus, not to a cell.
void TestKeyboard::tabFromOpenEditorCommitsAndLeaves()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, forward);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, landsOn);

    QTableView& goods = Goods();
    StringGridModel& cells = m_fixture->Cells(u"SGBase"_s);
    // ClickCell and Cells take the column first and then the row, while the model's index() takes
    // the row first. Swapping them still compiles.
    m_fixture->ClickCell(goods, column, row);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(m_fixture->OpenEditor(goods)));
    QWidget* editor = m_fixture->OpenEditor(goods);
    // Typing has to wait until the editor has the focus, because PressTab sends its key to
    // whichever widget has it.
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, typed);

    PressTab(forward, modifiers);
    QTRY_COMPARE(FocusName(), landsOn);
    // Neither Enter nor a click elsewhere has confirmed the text, so leaving by Tab is what
    // commits it.
    QCOMPARE(cells.Cells(column, row), typed);
    QVERIFY(!m_fixture->OpenEditor(goods));
    QCOMPARE(goods.currentIndex(), goods.model()->index(row, column));

    // Neither the check box nor the button takes a digit. If the grid still received keys, the 9
    // would show up in a cell.
    QTest::keyClicks(QApplication::focusWidget(), u"9"_s);
    QCOMPARE(cells.Cells(column, row), typed);
    // Also watches the last cell for stray input. It must be empty unless it was the one edited:
    // after typing in column 3, row 2500, the expected value here is an empty string.
    QCOMPARE(cells.Cells(5, 6000), column == 5 && row == 6000 ? typed : QString());
}

void TestKeyboard::gsmEditorTabLeavesGrid()
{
    RegisterRig rig; // never started
    ScriptedPrompter prompter;
    TFrameGsmSetting frame(prompter, rig.link(), rig.settings());
    frame.InitGsmGrid();
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto* grid = frame.findChild<QTableView*>(u"sgGsm"_s);
    QVERIFY(grid);
    // The last row, so Tab has no further cell below to go to. Rows count from 0, hence the minus
    // one.
    const QModelIndex last = grid->model()->index(grid->model()->rowCount() - 1, 1);
    grid->setFocus();
    grid->setCurrentIndex(last);
    // Making the cell current opens its editor without a click, and indexWidget() returns it once
    // it exists. Typing before that would miss it.
    QTRY_VERIFY(grid->indexWidget(last));
    QWidget* editor = grid->indexWidget(last);
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, u"12"_s);

    PressTab(true);
    // The focus must have left the grid and its children alike, since an editor opened in another
    // cell would be a child.
    QTRY_VERIFY(!grid->isAncestorOf(QApplication::focusWidget()) &&
                QApplication::focusWidget() != grid);
    QCOMPARE(frame.GsmGrid().Cells(1, grid->model()->rowCount() - 1), u"12"_s);
    QCOMPARE(grid->currentIndex(), last);
}

void TestKeyboard::ctrlASelectsOwnBoxOnly_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("range box") << u"Edit4"_s;
    QTest::newRow("item number box") << u"Edit11"_s;
    // An empty name stands for the editor of the open cell, which is not looked up by an object
    // name.
    QTest::newRow("cell editor") << QString();
}

// Ctrl+A and a digit replace the box's text and touch nothing else.
void TestKeyboard::ctrlASelectsOwnBoxOnly()
{
    QFETCH(QString, box);

    QTableView& goods = Goods();
    StringGridModel& cells = m_fixture->Cells(u"SGBase"_s);
    m_fixture->ClickCell(goods, 4, 6000);
    QTRY_VERIFY(m_fixture->OpenEditor(goods));
    // This value is left in an open editor on purpose. Moving on to another box must keep it, so
    // those rows expect 12.50 at the end; in the cell editor row Ctrl+A and 5 replace it, and the
    // cell becomes 5.
    QTest::keyClicks(m_fixture->OpenEditor(goods), u"12.50"_s);
    QLineEdit* edit = nullptr;
    if (box.isEmpty()) {
        edit = qobject_cast<QLineEdit*>(m_fixture->OpenEditor(goods));
    } else {
        edit = &m_fixture->Find<QLineEdit>(box);
        edit->setFocus();
    }
    QVERIFY(edit);
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), edit->text());
    // If Ctrl+A reached the grid, it would select many cells. At most the current one may be
    // selected.
    QVERIFY(goods.selectionModel()->selectedIndexes().size() <= 1);
    QTest::keyClicks(edit, u"5"_s);
    QCOMPARE(edit->text(), u"5"_s);
    // Writes an editor that is still open into the grid, because the cell does not hold the typed
    // text until then.
    m_fixture->Frame().CommitEdits();
    QCOMPARE(cells.Cells(4, 6000), box.isEmpty() ? u"5"_s : u"12.50"_s);
    QCOMPARE(cells.Cells(5, 6000), QString());
}

// Alt+Down opens the menu as it opens a drop-down list, while Down alone must not, so the modifier
// decides. The two Enter keys have separate codes and are both tried.
void TestKeyboard::menuButtonOpensFromKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");

    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("keypad Enter")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Down alone") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false;
    QTest::newRow("a letter") << int(Qt::Key_X) << Qt::KeyboardModifiers() << false;
}

void TestKeyboard::menuButtonOpensFromKeyboard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);

    ShowGoodsTab();
    auto& button = m_fixture->Find<QPushButton>(u"Button7"_s);
    auto& menu = m_fixture->Find<QMenu>(u"PopupMenu1"_s);
    button.setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), &button);
    QTest::keyClick(&button, Qt::Key(key), modifiers);
    if (!opens) {
        // Lets a menu that was merely queued for opening appear, so that the check below does not
        // pass too early.
        QCoreApplication::processEvents();
        QVERIFY(!menu.isVisible());
        return;
    }
    QTRY_VERIFY(menu.isVisible());
    // Ready for the arrows and Enter.
    QCOMPARE(menu.activeAction()->objectName(), u"N11"_s);
    QTest::keyClick(&menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu.isVisible());
}

void TestKeyboard::firstTabInShownFrameLandsOnVisibleControl_data()
{
    QTest::addColumn<QString>("frame");
    QTest::newRow("parameter set") << u"NTarn1"_s;
    QTest::newRow("GSM/Wi-Fi parameters") << u"GSM1"_s;
}

// Whatever has the focus after a frame is opened from the menu, the first Tab
// lands on a control the user sees draw its focus, never on a bare container.
void TestKeyboard::firstTabInShownFrameLandsOnVisibleControl()
{
    QFETCH(QString, frame);
    // The fixture's window would otherwise stay open beside the main window and could hold the
    // focus.
    m_fixture.reset();

    QTemporaryDir programDir;
    ScriptedPrompter prompter;
    const std::unique_ptr<TFormMain> window = WindowWithFrame(frame, programDir.path(), prompter);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    QSet<QWidget*> visited;
    // 40 presses are meant to go round the frame more than once, so the way back from the last
    // control to the first is checked as well.
    for (int step = 0; step < 40; ++step) {
        // Right after the frame opens nothing may have the focus; the key then goes to the window
        // itself, which has to hand the focus on.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget*>(window.get()),
                        Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused, "Tab left nothing focused");
        QVERIFY2(focused->isVisible(), qPrintable(focused->objectName()));
        QVERIFY2(window->CurrentFrame()->isAncestorOf(focused),
                 qPrintable(focused->objectName() + u" is outside the frame"_s));
        // Labels and scroll areas, tables among them, derive from QFrame, so they are let through
        // by name. What remains is a plain frame, where a user would not see the focus.
        QVERIFY2(!focused->inherits("QFrame") || focused->inherits("QAbstractScrollArea") ||
                     focused->inherits("QLabel"),
                 qPrintable(focused->objectName() + u" is a bare frame"_s));
        visited.insert(focused);
    }
    // At least four different controls must have been reached. A focus stuck on one visible
    // control would pass the checks inside the loop.
    QVERIFY(visited.size() > 3);
}

void TestKeyboard::mnemonicsOnEachScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("parameter set, goods tab") << u"NTarn1"_s;
    QTest::newRow("GSM/Wi-Fi parameters") << u"GSM1"_s;
    QTest::newRow("connection settings") << u"N4"_s;
    QTest::newRow("scanner settings") << u"Scanner"_s;
}

// Each push button and check box that the screen shows, or shows during a
// transfer, has one mnemonic, and no two of them nor a menu of the window share it.
void TestKeyboard::mnemonicsOnEachScreen()
{
    QFETCH(QString, screen);
    m_fixture.reset();

    // The directory and the prompter are declared before the window and the dialog, so they are
    // destroyed after them.
    QTemporaryDir programDir;
    ScriptedPrompter prompter;
    RegisterRig rig; // never started
    std::unique_ptr<TFormMain> window;
    std::unique_ptr<QWidget> dialog;
    QWidget* root = nullptr;
    QStringList captions;
    // The two settings dialogs are built directly and bring no menu captions. For the other
    // screens the name is that of the menu item which opens the frame.
    if (screen == u"N4"_s) {
        dialog = std::make_unique<TFormSett>(QStringList{u"COM1"_s}, rig.settings(), rig.link(),
                                             prompter);
        root = dialog.get();
    } else if (screen == u"Scanner"_s) {
        dialog = TFormScannerSetting::Create(programDir.path(), prompter);
        root = dialog.get();
    } else {
        window = WindowWithFrame(screen, programDir.path(), prompter);
        // The GSM screen may have no such tab widget, so the lookup is tested. Index 1 is the
        // goods tab.
        if (auto* tabs = window->findChild<QTabWidget*>(u"PageControl1"_s))
            tabs->setCurrentIndex(1);
        // The menu titles share the window with the buttons, and Alt with one letter can serve
        // only one of them. They go into the same list for that reason.
        for (const QAction* menu : window->menuBar()->actions())
            captions.append(menu->text());
        root = window.get();
    }
    QVERIFY(root);
    root->show();

    int buttons = 0;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        // isVisibleTo leaves out the buttons on tabs that are not open. ButtonStop is counted even
        // while hidden, because it appears during a transfer beside the others and must not take
        // their letters.
        const bool shownHere = button->isVisibleTo(root) || button->objectName() == u"ButtonStop"_s;
        if (!shownHere || !(qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button)))
            continue;
        ++buttons;
        QVERIFY2(!Mnemonic(button->text()).isNull(), qPrintable(button->text()));
        captions.append(button->text());
    }
    // Keeps the test from passing on a screen where the loop above found nothing to check.
    QVERIFY(buttons >= 2);
    QSet<QChar> letters;
    for (const QString& caption : std::as_const(captions)) {
        const QChar letter = Mnemonic(caption);
        // Menu titles may lack a mnemonic and are passed over. The buttons have already been
        // checked for one in the loop above.
        if (letter.isNull())
            continue;
        // Letters are compared by character code, so a Cyrillic О and a Latin O count as two
        // different letters although they look alike.
        QVERIFY2(!letters.contains(letter), qPrintable(caption + u" repeats its letter"_s));
        letters.insert(letter);
    }
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
