// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the parameter grids as the user does: the key rules of every cell and
// box, pasting, the drop-downs laid over cells, and what reaches the grid
// before anything reads it.
#include "params/StringGridModel.h"
#include "TarnFrameFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The exact texts the font cells hold. The tests compare them whole, so a change of case matters:
// "узкий" in lower case is treated as wide.
const QString kNarrow = u"Узкий"_s;
const QString kWide = u"Широкий"_s;
// Choosing features 05 and 06 writes this text into the VAT column, though it is none of the items
// of the VAT list.
const QString kVatNotTaxed = u"НДС не облагается"_s;
const QString kBackspace = u"\b"_s;

// The letter is already upper case, so the upper-casing of names leaves it as it is. A lower-case
// letter typed after it then shows both whether it was taken and whether it was raised.
QString Letters(int count)
{
    return QString(count, u'Ж');
}

// Digits of one kind, so that a different last digit in a row shows which one was taken or
// refused.
QString Digits(int count)
{
    return QString(count, u'7');
}

} // namespace

// Qt Test runs the private slots in the order they are declared and takes the rows for each from
// the slot with the same name plus _data. The data rows name a grid or box, its text before, the
// input and the text after; the test slots set the text, act through the widgets and read the
// model back. The helpers stand outside the slots section so that they are not run as tests.
class TestTarnEditing final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typing_data();
    void typing();
    void clickAndType();
    void limitCountsSelectedText();
    void pasting_data();
    void pasting();
    void boxes_data();
    void boxes();
    void fontDropDown_data();
    void fontDropDown();
    void listDropDown_data();
    void listDropDown();
    void dropDownFocusLossChangesNothing();
    void noDropDownOnAgentsInnRow();
    void vatColumnIgnoresKeyDown();
    void openEditorIsCommittedBeforeReading_data();
    void openEditorIsCommittedBeforeReading();

private:
    // Clicks the cell and puts the cursor at the end of its text.
    QLineEdit* EditCell(const QString& grid, int column, int row);
    // Gives null when the cell opens something other than a drop-down, so callers check the result
    // before using it.
    QComboBox* OpenDropDown(const QString& grid, int column, int row);
    void Choose(QComboBox& dropDown, int item);

    // Holds the frame under test. It is set only between init() and cleanup(), so cell references
    // taken from it must not outlive one test.
    std::unique_ptr<TarnFrameFixture> m_fixture;
};

// Qt Test calls this before every data row too, not just once per test function. Each row
// therefore starts from fresh grids, and tests may rely on start-up values such as the narrow
// font.
void TestTarnEditing::init()
{
    m_fixture = std::make_unique<TarnFrameFixture>();
}

// Drops the frame before the next init() builds another. Without this, the assignment there would
// create the new fixture while the old one was still alive.
void TestTarnEditing::cleanup()
{
    m_fixture.reset();
}

// The cast gives null when the cell opened a drop-down or nothing. The End key clears the
// selection a click makes; without it the first typed character would replace the whole text
// instead of being added to it.
QLineEdit* TestTarnEditing::EditCell(const QString& grid, int column, int row)
{
    QTableView& view = m_fixture->Grid(grid);
    m_fixture->ClickCell(view, column, row);
    auto* editor = qobject_cast<QLineEdit*>(m_fixture->OpenEditor(view));
    if (editor)
        QTest::keyClick(editor, Qt::Key_End);
    return editor;
}

QComboBox* TestTarnEditing::OpenDropDown(const QString& grid, int column, int row)
{
    QTableView& view = m_fixture->Grid(grid);
    m_fixture->ClickCell(view, column, row);
    return qobject_cast<QComboBox*>(m_fixture->OpenEditor(view));
}

// Chooses the item next to the shown one with an arrow key, as on any closed
// drop-down list.
void TestTarnEditing::Choose(QComboBox& dropDown, int item)
{
    // One arrow key moves by one item, so only a neighbour can be chosen: from item 4 to 5 is
    // Down, from 5 to 4 is Up. A failed check leaves this helper only, and the caller carries on.
    // The drop-down goes away after a choice, so callers then look for it by name and no longer
    // use their reference.
    QVERIFY(qAbs(item - dropDown.currentIndex()) == 1);
    QTest::keyClick(&dropDown, item > dropDown.currentIndex() ? Qt::Key_Down : Qt::Key_Up);
}

// Each row types one key at the end of a text. The name cells hold 24 characters in the narrow
// font and 12 in the wide one, and the pairs of rows sit on either side of these limits. Where no
// font matters, the font is empty and the font column of 0 is not used.
void TestTarnEditing::typing_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("font"); // put into the font cell first, when not empty
    QTest::addColumn<int>("fontColumn");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    const QString g = u"SGBase"_s;
    QTest::newRow("goods name: 24th character narrow")
        << g << 1 << 5 << kNarrow << 2 << Letters(23) << u"ж"_s << Letters(24);
    QTest::newRow("goods name: 25th character narrow")
        << g << 1 << 5 << kNarrow << 2 << Letters(24) << u"Ж"_s << Letters(24);
    QTest::newRow("goods name: 12th character wide")
        << g << 1 << 5 << kWide << 2 << Letters(11) << u"ж"_s << Letters(12);
    QTest::newRow("goods name: 13th character wide")
        << g << 1 << 5 << kWide << 2 << Letters(12) << u"Ж"_s << Letters(12);
    // Twenty letters are over the wide limit of 12. The text must be neither cut when the editor
    // opens nor allowed to grow.
    QTest::newRow("goods name: longer than wide allows, kept")
        << g << 1 << 5 << kWide << 2 << Letters(20) << u"Ж"_s << Letters(20);
    // The limit stops additions only: 24 letters less one gives 23.
    QTest::newRow("goods name: backspace at the limit")
        << g << 1 << 5 << kNarrow << 2 << Letters(24) << kBackspace << Letters(23);
    QTest::newRow("goods name: lower-case Cyrillic")
        << g << 1 << 5 << kNarrow << 2 << u"ЧАЙ "_s << u"я"_s << u"ЧАЙ Я"_s;
    QTest::newRow("goods name: ё") << g << 1 << 5 << kNarrow << 2 << u""_s << u"ё"_s << u"Ё"_s;
    QTest::newRow("goods name: Latin")
        << g << 1 << 5 << kNarrow << 2 << u"TEA"_s << u"s"_s << u"TEAS"_s;
    QTest::newRow("goods name: Chinese refused")
        << g << 1 << 5 << kNarrow << 2 << u"ЧАЙ"_s << u"茶"_s << u"ЧАЙ"_s;
    // This character takes two UTF-16 units, so a check that looks at single units has to refuse
    // both halves.
    QTest::newRow("goods name: emoji refused")
        << g << 1 << 5 << kNarrow << 2 << u"ЧАЙ"_s << u"\U0001F375"_s << u"ЧАЙ"_s;
    // Only the exact narrow text gives 24 places. This font differs from it in case alone, so the
    // wide limit of 12 holds and the 13th letter is refused.
    QTest::newRow("goods name: other font text counts as wide")
        << g << 1 << 5 << u"узкий"_s << 2 << Letters(12) << u"Ж"_s << Letters(12);
    QTest::newRow("barcode: 13th digit")
        << g << 3 << 5 << QString() << 0 << Digits(12) << u"4"_s << Digits(12) + u"4"_s;
    QTest::newRow("barcode: 14th digit refused")
        << g << 3 << 5 << QString() << 0 << Digits(13) << u"4"_s << Digits(13);
    QTest::newRow("barcode: backspace at the limit")
        << g << 3 << 5 << QString() << 0 << Digits(13) << kBackspace << Digits(12);
    QTest::newRow("barcode: letter refused")
        << g << 3 << 5 << QString() << 0 << u"46"_s << u"a"_s << u"46"_s;
    QTest::newRow("price: first point")
        << g << 4 << 5 << QString() << 0 << u"12"_s << u"."_s << u"12."_s;
    QTest::newRow("price: second point refused")
        << g << 4 << 5 << QString() << 0 << u"12.5"_s << u"."_s << u"12.5"_s;
    QTest::newRow("price: digit after point")
        << g << 4 << 5 << QString() << 0 << u"12.5"_s << u"0"_s << u"12.50"_s;
    // The comma is turned into a point before it is stored, and so it also counts as a second
    // point in a price that has one.
    QTest::newRow("price: comma is the point")
        << g << 4 << 5 << QString() << 0 << u"12"_s << u","_s << u"12."_s;
    QTest::newRow("price: comma after the point refused")
        << g << 4 << 5 << QString() << 0 << u"12.5"_s << u","_s << u"12.5"_s;
    // Thirteen digits fill the cell. There is no point in the text, so length alone is the reason
    // for the refusal.
    QTest::newRow("price: 14th character refused")
        << g << 4 << 5 << QString() << 0 << Digits(13) << u"1"_s << Digits(13);
    QTest::newRow("department: 2nd digit")
        << g << 5 << 5 << QString() << 0 << u"1"_s << u"2"_s << u"12"_s;
    QTest::newRow("department: 3rd digit refused")
        << g << 5 << 5 << QString() << 0 << u"12"_s << u"3"_s << u"12"_s;

    const QString o = u"sgOper"_s;
    // Three name columns of this grid each take their limit from the font column to their right.
    // The rows use different fonts, so a check that read the wrong cell would give a wrong length.
    QTest::newRow("position follows column 2")
        << o << 1 << 2 << kNarrow << 2 << Letters(23) << u"ж"_s << Letters(24);
    QTest::newRow("surname 1 follows column 4")
        << o << 3 << 2 << kWide << 4 << Letters(12) << u"ж"_s << Letters(12);
    // The 13th letter goes in because column 6 is narrow; under the wide font it would be refused,
    // as in the row above.
    QTest::newRow("surname 2 follows column 6")
        << o << 5 << 2 << kNarrow << 6 << Letters(12) << u"ж"_s << Letters(13);
    // No 24-character limit and no upper-casing here: 30 letters and a lower-case one are kept as
    // typed. The next row shows that Chinese is still refused.
    QTest::newRow("password takes anything, unchanged")
        << o << 7 << 2 << QString() << 0 << Letters(30) << u"ж"_s << Letters(30) + u"ж"_s;
    QTest::newRow("password: Chinese refused")
        << o << 7 << 2 << QString() << 0 << u"ab"_s << u"字"_s << u"ab"_s;
    QTest::newRow("cashier INN: 12th digit")
        << o << 8 << 2 << QString() << 0 << Digits(11) << u"0"_s << Digits(11) + u"0"_s;
    QTest::newRow("cashier INN: 13th digit refused")
        << o << 8 << 2 << QString() << 0 << Digits(12) << u"0"_s << Digits(12);
    QTest::newRow("cashier INN: letter refused")
        << o << 8 << 2 << QString() << 0 << u""_s << u"z"_s << u""_s;

    QTest::newRow("group name: narrow")
        << u"sgUsl"_s << 1 << 8 << kNarrow << 2 << Letters(24) << u"ж"_s << Letters(24);
    QTest::newRow("cliche line: wide")
        << u"sgKl"_s << 1 << 21 << kWide << 2 << Letters(11) << u"ж"_s << Letters(12);

    const QString a = u"sgAgents"_s;
    // In this grid the rule depends on the row as well as the column. Row 3 takes text under the
    // font limits, while row 5 takes up to 12 digits.
    QTest::newRow("agents row 3: upper-cased")
        << a << 1 << 3 << kNarrow << 2 << u"+7"_s << u"б"_s << u"+7Б"_s;
    QTest::newRow("agents row 3: wide font")
        << a << 1 << 3 << kWide << 2 << Letters(12) << u"ж"_s << Letters(12);
    QTest::newRow("agents row 5: letter refused")
        << a << 1 << 5 << QString() << 0 << u"77"_s << u"ж"_s << u"77"_s;
    QTest::newRow("agents row 5: 12th digit")
        << a << 1 << 5 << QString() << 0 << Digits(11) << u"1"_s << Digits(11) + u"1"_s;
    QTest::newRow("agents row 5: 13th digit refused")
        << a << 1 << 5 << QString() << 0 << Digits(12) << u"1"_s << Digits(12);
    // In row 5 the second column is a plain cell. EditCell() would give null if a drop-down opened
    // there, and the test would fail.
    QTest::newRow("agents row 5: the font column takes digits")
        << a << 2 << 5 << QString() << 0 << u""_s << u"5"_s << u"5"_s;
}

void TestTarnEditing::typing()
{
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, font);
    QFETCH(int, fontColumn);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    // The font and the text go straight into the model before the editor opens, which passes by
    // the typing rules.
    StringGridModel& cells = m_fixture->Cells(grid);
    if (!font.isEmpty())
        cells.SetCells(fontColumn, row, font);
    // Texts from files or the register may break the typing limits.
    cells.SetCells(column, row, before);

    QLineEdit* opened = EditCell(grid, column, row);
    QVERIFY(opened);
    QLineEdit& editor = *opened;
    QCOMPARE(editor.text(), before);
    TarnFrameFixture::Type(editor, typed);
    QCOMPARE(editor.text(), after);
    // Typing changes the editor only; the commit carries the text to the model. Comparing both
    // shows that the commit neither trims nor alters what the editor held.
    m_fixture->Frame().CommitEdits();
    QCOMPARE(cells.Cells(column, row), after);
}

void TestTarnEditing::clickAndType()
{
    QTableView& operators = m_fixture->Grid(u"sgOper"_s);
    StringGridModel& cells = m_fixture->Cells(u"sgOper"_s);
    cells.SetCells(1, 1, u"КАССИР"_s);
    // The cell selected at set-up opens on a click like any other, its text
    // selected, so that typing replaces it.
    m_fixture->ClickCell(operators, 1, 1);
    // The editor is taken directly and not through EditCell(), whose End key would clear the
    // selection this test is about.
    auto* editor = qobject_cast<QLineEdit*>(m_fixture->OpenEditor(operators));
    QVERIFY(editor);
    QCOMPARE(editor->selectedText(), u"КАССИР"_s);
    TarnFrameFixture::Type(*editor, u"к"_s);
    QCOMPARE(editor->text(), u"К"_s);
    // Escape leaves the cell as it was ...
    QTest::keyClick(editor, Qt::Key_Escape);
    // Polled because Qt views delete a closed editor later, from the event loop.
    QTRY_VERIFY(!m_fixture->OpenEditor(operators));
    QCOMPARE(cells.Cells(1, 1), u"КАССИР"_s);
    // ... and typing on the grid opens the editor again, under the same rule.
    TarnFrameFixture::Type(operators, u"ж"_s);
    // The pointer is fetched anew, since the earlier one belonged to the editor that Escape
    // closed.
    editor = qobject_cast<QLineEdit*>(m_fixture->OpenEditor(operators));
    QVERIFY(editor);
    QCOMPARE(editor->text(), u"Ж"_s);
    m_fixture->Frame().CommitEdits();
    QCOMPARE(cells.Cells(1, 1), u"Ж"_s);
}

void TestTarnEditing::limitCountsSelectedText()
{
    // A full cell refuses a character even while its text is selected.
    StringGridModel& goods = m_fixture->Cells(u"SGBase"_s);
    // Twenty-four letters fill the cell in the narrow font and overfill it in the wide one.
    goods.SetCells(1, 2, Letters(24));
    m_fixture->ClickCell(m_fixture->Grid(u"SGBase"_s), 1, 2);
    auto* editor = qobject_cast<QLineEdit*>(m_fixture->OpenEditor(m_fixture->Grid(u"SGBase"_s)));
    QVERIFY(editor);
    QCOMPARE(editor->selectedText(), Letters(24));
    TarnFrameFixture::Type(*editor, u"ы"_s);
    // The length is taken before the replacement: 24 is full, though replacing the selected 24
    // letters would leave just one.
    QCOMPARE(editor->text(), Letters(24));
    // Deleting first makes room.
    TarnFrameFixture::Type(*editor, kBackspace);
    // Backspace removes the whole selection, so the length is 0 and the same letter now goes in,
    // upper-cased.
    TarnFrameFixture::Type(*editor, u"ы"_s);
    QCOMPARE(editor->text(), u"Ы"_s);
}

// Name cells take a paste character by character, dropping what they refuse, while number cells
// judge it as a whole. A select length of 0 makes selectFrom the place where the text goes in.
void TestTarnEditing::pasting_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectFrom"); // the pasted text replaces this part
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");

    const QString g = u"SGBase"_s;
    QTest::newRow("name: taken as typed")
        << g << 1 << u"ЧАЙ "_s << 4 << 0 << u"зелёный 茶\U0001F375!"_s << u"ЧАЙ ЗЕЛЁНЫЙ !"_s;
    // Twenty letters leave four places, so the first four of the six pasted go in and the rest are
    // dropped. This relies on row 1 starting with the narrow font.
    QTest::newRow("name: up to the narrow limit")
        << g << 1 << Letters(20) << 20 << 0 << u"абвгде"_s << Letters(20) + u"АБВГ"_s;
    QTest::newRow("name: a full cell takes nothing, though selected")
        << g << 1 << Letters(24) << 0 << 24 << u"аб"_s << Letters(24);
    QTest::newRow("name: line breaks and tabs refused")
        << g << 1 << QString() << 0 << 0 << u"А\tБ\r\nВ"_s << u"АБВ"_s;
    // A number cell takes a paste whole or not at all.
    QTest::newRow("barcode: anything but digits refuses the paste")
        << g << 3 << u"46"_s << 2 << 0 << u"07 1234-5x"_s << u"46"_s;
    // The two characters from position 1 are "60", so "4", "78" and "0" make "4780".
    QTest::newRow("barcode: over a selection in the middle")
        << g << 3 << u"4600"_s << 1 << 2 << u"78"_s << u"4780"_s;
    // The refusal also leaves the selected part in place: the "60" must not be lost.
    QTest::newRow("barcode: a letter over a selection refuses the paste")
        << g << 3 << u"4600"_s << 1 << 2 << u"7a8"_s << u"4600"_s;
    QTest::newRow("price: a second point refuses the paste")
        << g << 4 << u"1"_s << 1 << 0 << u"2.5.0"_s << u"1"_s;
    QTest::newRow("price: one point") << g << 4 << u"1"_s << 1 << 0 << u"2.50"_s << u"12.50"_s;
    // The selected character is the point itself. It goes away with the paste, so the pasted one
    // is the only point left: "12", "3.4" and "50" make "123.450".
    QTest::newRow("price: over the point")
        << g << 4 << u"12.50"_s << 2 << 1 << u"3.4"_s << u"123.450"_s;
    QTest::newRow("password: emoji refused")
        << u"sgOper"_s << 7 << u"pw"_s << 2 << 0 << u"\U0001F511key"_s << u"pwkey"_s;
}

void TestTarnEditing::pasting()
{
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, before);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, pasted);
    QFETCH(QString, after);

    m_fixture->Cells(grid).SetCells(column, 1, before);
    QLineEdit* opened = EditCell(grid, column, 1);
    QVERIFY(opened);
    QLineEdit& editor = *opened;
    editor.setSelection(selectFrom, selectLength);
    // Sets the cursor outright when nothing is to be selected, so the paste goes in at the
    // position the row asks for.
    if (selectLength == 0)
        editor.setCursorPosition(selectFrom);
    // The clipboard must be filled before the key is sent. The paste goes through the platform's
    // own shortcut, the way a user's would, and not through a call on the editor.
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(&editor, QKeySequence::Paste);
    QCOMPARE(editor.text(), after);
    m_fixture->Frame().CommitEdits();
    QCOMPARE(m_fixture->Cells(grid).Cells(column, 1), after);
}

// The boxes take digits only, each up to its own length: four in Edit11, one in Edit2, at least
// two in Edit8.
void TestTarnEditing::boxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    QTest::newRow("item: digit") << u"Edit11"_s << u"12"_s << u"3"_s << u"123"_s;
    QTest::newRow("item: letter refused") << u"Edit11"_s << u"12"_s << u"a"_s << u"12"_s;
    QTest::newRow("item: Cyrillic refused") << u"Edit11"_s << u"12"_s << u"ж"_s << u"12"_s;
    QTest::newRow("item: fifth digit refused") << u"Edit11"_s << u"1234"_s << u"5"_s << u"1234"_s;
    QTest::newRow("item: backspace") << u"Edit11"_s << u"1234"_s << kBackspace << u"123"_s;
    QTest::newRow("operators to: second digit refused") << u"Edit2"_s << u"6"_s << u"1"_s << u"6"_s;
    QTest::newRow("goods from: emoji refused") << u"Edit3"_s << u"1"_s << u"\U0001F600"_s << u"1"_s;
    QTest::newRow("cliche to: second digit") << u"Edit8"_s << u"2"_s << u"1"_s << u"21"_s;
    QTest::newRow("agents from: point refused") << u"Edit9"_s << u"1"_s << u"."_s << u"1"_s;
}

void TestTarnEditing::boxes()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    auto& edit = m_fixture->Find<QLineEdit>(box);
    edit.setText(before);
    TarnFrameFixture::Type(edit, typed);
    QCOMPARE(edit.text(), after);

    // A paste with anything but digits in it changes nothing; digits go in.
    edit.clear();
    // Emptied first, so that length cannot be the reason for the refusal. The leading digit must
    // not slip in on its own, as it would if the box filtered the paste.
    QGuiApplication::clipboard()->setText(u"4ж\U0001F600"_s);
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), QString());
    // One digit fits even the box that holds a single one, so the same check serves all rows.
    QGuiApplication::clipboard()->setText(u"4"_s);
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), u"4"_s);
}

// The list has two items, 0 for narrow and 1 for wide, and each row chooses the one not shown, as
// Choose() needs. The cliche row starts from an empty cell, which shows as wide, so narrow is its
// neighbour.
void TestTarnEditing::fontDropDown_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("chosen");

    QTest::newRow("goods, last item")
        << u"SGBase"_s << 2 << 6000 << u"ComboBox1"_s << kWide << kWide << 0;
    QTest::newRow("operators, column 2")
        << u"sgOper"_s << 2 << 1 << u"ComboBox2"_s << kNarrow << kNarrow << 1;
    QTest::newRow("operators, column 6")
        << u"sgOper"_s << 6 << 6 << u"ComboBox2"_s << kWide << kWide << 0;
    QTest::newRow("groups") << u"sgUsl"_s << 2 << 3 << u"ComboBox3"_s << kNarrow << kNarrow << 1;
    QTest::newRow("cliche: other text shows as wide")
        << u"sgKl"_s << 2 << 21 << u"ComboBox4"_s << QString() << kWide << 0;
    QTest::newRow("agents") << u"sgAgents"_s << 2 << 12 << u"ComboBox6"_s << kWide << kWide << 0;
}

void TestTarnEditing::fontDropDown()
{
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(int, chosen);

    StringGridModel& cells = m_fixture->Cells(grid);
    cells.SetCells(column, row, before);
    QComboBox* opened = OpenDropDown(grid, column, row);
    QVERIFY(opened);
    QComboBox& dropDown = *opened;
    QCOMPARE(dropDown.objectName(), name);
    QVERIFY(dropDown.isVisible());
    QVERIFY(dropDown.hasFocus());
    QCOMPARE(dropDown.currentText(), shown);
    QCOMPARE(dropDown.count(), 2);

    Choose(dropDown, chosen);
    const QString choice = chosen == 0 ? kNarrow : kWide;
    QTRY_COMPARE(cells.Cells(column, row), choice);
    // The selection goes back to the text the font belongs to, ready for typing.
    QTableView& view = m_fixture->Grid(grid);
    // The model index takes the row first, while Cells() takes the column first. The text sits one
    // column left of its font.
    QTRY_COMPARE(view.currentIndex(), cells.index(row, column - 1));
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QCOMPARE(m_fixture->OpenEditor(view), QApplication::focusWidget());
    // Looked up by name because the reference taken above may no longer point to a living widget.
    QTRY_VERIFY(!m_fixture->Frame().findChild<QComboBox*>(name));
}

// The vatAfter column is what column 4 of the same row holds after the choice. Where it is the 18%
// text, that is the value the row starts with, as the test itself does not write it.
void TestTarnEditing::listDropDown_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("shownItem");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("vatAfter");

    const QString vat18 = u"1 - Ставка НДС 18%"_s;
    const QString feature05 = u"05 - УСЛУГА, с признаком \"банковский платежный агент\""_s;
    const QString feature06 = u"06 - УСЛУГА, с признаком \"банковский платежный субагент\""_s;
    QTest::newRow("feature 05 sets the VAT text")
        << 3 << u"ComboBox5"_s << u"04 - УСЛУГА"_s << 4 << 5 << feature05 << kVatNotTaxed;
    QTest::newRow("feature 06 sets the VAT text")
        << 3 << u"ComboBox5"_s << feature05 << 5 << 6 << feature06 << kVatNotTaxed;
    // Feature 05 is put into the cell directly here, which leaves the VAT alone. Only choosing
    // from the list changes it, and choosing 04 does not.
    QTest::newRow("feature 04 leaves the VAT")
        << 3 << u"ComboBox5"_s << feature05 << 5 << 4 << u"04 - УСЛУГА"_s << vat18;
    const QString vat3 = u"3 - Ставка НДС расчетная 18/118"_s;
    // The chosen list is the VAT column itself, so the choice and the VAT afterwards are the same
    // text.
    QTest::newRow("VAT rate") << 4 << u"ComboBox7"_s << u"4 - Ставка НДС расчетная 10/110"_s << 3
                              << 2 << vat3 << vat3;
    QTest::newRow("taxation system")
        << 5 << u"ComboBox8"_s << u"1 - Общая"_s << 0 << 1 << u"2 - Упрощенная доход"_s << vat18;
}

void TestTarnEditing::listDropDown()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(int, shownItem);
    QFETCH(int, chosen);
    QFETCH(QString, choice);
    QFETCH(QString, vatAfter);

    const int row = 7;
    StringGridModel& cells = m_fixture->Cells(u"sgUsl"_s);
    cells.SetCells(column, row, before);
    QComboBox* opened = OpenDropDown(u"sgUsl"_s, column, row);
    QVERIFY(opened);
    QComboBox& dropDown = *opened;
    QCOMPARE(dropDown.objectName(), name);
    QCOMPARE(dropDown.currentIndex(), shownItem);
    QCOMPARE(dropDown.currentText(), before);

    Choose(dropDown, chosen);
    QTRY_COMPARE(cells.Cells(column, row), choice);
    // Read without waiting: the VAT text must be in place as soon as the choice has reached its
    // cell.
    QCOMPARE(cells.Cells(4, row), vatAfter);
    // The selection rests on the hidden last column, which stays empty.
    QTableView& view = m_fixture->Grid(u"sgUsl"_s);
    QTRY_COMPARE(view.currentIndex(), cells.index(row, 6));
    // The remembered cell is written column first, unlike the model index above. The outer
    // brackets keep the macro from splitting the braces at the comma.
    QCOMPARE(m_fixture->Frame().GroupsCell(), (RememberedCell{6, row}));
    QTRY_VERIFY(!m_fixture->Frame().findChild<QComboBox*>(name));
    QTRY_VERIFY(view.hasFocus());
    // The grid must have the focus back by now, as after a choice the user's next key goes to it.
    TarnFrameFixture::Type(view, u"7"_s);
    QVERIFY(cells.Cells(6, row).isEmpty());
}

void TestTarnEditing::dropDownFocusLossChangesNothing()
{
    StringGridModel& cells = m_fixture->Cells(u"sgUsl"_s);
    const QString vat2 = u"2 - Ставка НДС 10%"_s;
    // This first opening is needed: it makes the 10% rate the item last shown, which the check on
    // the second cell relies on.
    cells.SetCells(4, 1, vat2);
    QComboBox* shownFirst = OpenDropDown(u"sgUsl"_s, 4, 1);
    QVERIFY(shownFirst);
    QCOMPARE(shownFirst->currentText(), vat2);

    // A cell whose text is none of the items keeps it when the list is left;
    // the list meanwhile shows the item it showed last.
    cells.SetCells(4, 2, kVatNotTaxed);
    QComboBox* opened = OpenDropDown(u"sgUsl"_s, 4, 2);
    QVERIFY(opened);
    QComboBox& vat = *opened;
    QCOMPARE(vat.objectName(), u"ComboBox7"_s);
    QVERIFY(vat.isVisible());
    QCOMPARE(vat.currentText(), vat2);
    // Moves the focus out of the grid altogether; the font list further down is left by clicking
    // another cell of the same grid.
    m_fixture->Find<QLineEdit>(u"Edit5"_s).setFocus();
    QTRY_VERIFY(!m_fixture->Frame().findChild<QComboBox*>(u"ComboBox7"_s));
    QCOMPARE(cells.Cells(4, 2), kVatNotTaxed);

    QComboBox* openedFont = OpenDropDown(u"sgUsl"_s, 2, 2);
    QVERIFY(openedFont);
    QComboBox& font = *openedFont;
    QCOMPARE(font.objectName(), u"ComboBox3"_s);
    QCOMPARE(font.currentText(), kNarrow);
    m_fixture->ClickCell(m_fixture->Grid(u"sgUsl"_s), 1, 5);
    QTRY_VERIFY(!m_fixture->Frame().findChild<QComboBox*>(u"ComboBox3"_s));
    // The font cell was never written here, so this is its start-up value, still there after the
    // list closed without a choice.
    QCOMPARE(cells.Cells(2, 2), kNarrow);
}

void TestTarnEditing::noDropDownOnAgentsInnRow()
{
    QTableView& agents = m_fixture->Grid(u"sgAgents"_s);
    m_fixture->ClickCell(agents, 2, 5);
    QVERIFY(qobject_cast<QLineEdit*>(m_fixture->OpenEditor(agents)));
    // Searches the whole frame, so it also proves that no drop-down exists before one is opened.
    // Row 4 of the same column then shows that the exception is for row 5 alone.
    QVERIFY(!m_fixture->Frame().findChild<QComboBox*>());
    m_fixture->ClickCell(agents, 2, 4);
    QVERIFY(qobject_cast<QComboBox*>(m_fixture->OpenEditor(agents)));
}

void TestTarnEditing::vatColumnIgnoresKeyDown()
{
    QTableView& groups = m_fixture->Grid(u"sgUsl"_s);
    QComboBox* opened = OpenDropDown(u"sgUsl"_s, 4, 3);
    QVERIFY(opened);
    QComboBox& vat = *opened;
    QCOMPARE(vat.objectName(), u"ComboBox7"_s);
    // Escape closes the list and leaves the grid on the VAT cell ...
    QTest::keyClick(&vat, Qt::Key_Escape);
    QTRY_VERIFY(groups.hasFocus());
    // ... where no key-down moves it.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Home})
        QTest::keyClick(&groups, key);
    // Row 3, column 4, the cell that was clicked: none of the five keys, Tab included, may have
    // moved the selection.
    QCOMPARE(groups.currentIndex(), groups.model()->index(3, 4));

    // Elsewhere keys move as usual.
    m_fixture->ClickCell(groups, 1, 3);
    // The click opened an editor in this cell, so the key goes to that editor and not to the grid.
    // The selection moves from row 3 to row 4 in the same column.
    QTest::keyClick(m_fixture->OpenEditor(groups), Qt::Key_Down);
    QTRY_COMPARE(groups.currentIndex(), groups.model()->index(4, 1));
}

// The readers are given by object name. The first two are push buttons and the last is a menu
// action, which the test tells apart by searching for a button first.
void TestTarnEditing::openEditorIsCommittedBeforeReading_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("write to the register") << u"Button3"_s;
    QTest::newRow("save the goods base file") << u"Button1"_s;
    QTest::newRow("export for 1C") << u"N12"_s;
}

void TestTarnEditing::openEditorIsCommittedBeforeReading()
{
    QFETCH(QString, reader);

    StringGridModel& goods = m_fixture->Cells(u"SGBase"_s);
    QLineEdit* opened = EditCell(u"SGBase"_s, 4, 9);
    QVERIFY(opened);
    QLineEdit& price = *opened;
    for (const QString& key : {u"1"_s, u"2"_s, u"."_s, u"5"_s})
        TarnFrameFixture::Type(price, key);
    // Guards the test itself: had the text already reached the model, the check after the reader
    // ran would prove nothing.
    QVERIFY(goods.Cells(4, 9).isEmpty()); // still in the editor only

    // Started from a key or menu, the reader does not take the focus from the cell.
    if (auto* button = m_fixture->Frame().findChild<QPushButton*>(reader))
        button->click();
    else
        m_fixture->Find<QAction>(reader).trigger();
    // The test makes no commit of its own here, so the text can only have arrived through the
    // reader.
    QCOMPARE(goods.Cells(4, 9), u"12.5"_s);
    // The commit must also leave the same editor open, not close it and open another.
    QCOMPARE(QApplication::focusWidget(), &price); // the user goes on typing
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestTarnEditing)
#include "tst_tarnediting.moc"
