// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches a cell or a box of the parameter editor by each road a text can
// take: typed keys, a paste, an input method's commit and a drop. Number cells
// take a paste or a drop whole or not at all and say why not on the status
// line; typed and composed characters go one at a time under the key rules.
#include "StatusTips.h"
#include "TarnFrameFixture.h"
#include "params/StringGridModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The three messages below are built from this prefix when the program loads, so it has to stay
// above them: objects in one source file are initialised in the order of their definitions.
const QString kRefused = u"Вставка отменена: "_s;
const QString kPriceChars = kRefused + u"цена вводится цифрами с одной точкой."_s;
const QString kOnePoint = kRefused + u"в цене может быть только одна точка."_s;
const QString kDigits = kRefused + u"поле принимает только цифры."_s;

// The number goes into the second string alone, because arg() binds before the plus. Limit(13)
// gives the prefix followed by "поле принимает не более 13 знаков."
QString Limit(int length)
{
    return kRefused + u"поле принимает не более %1 знаков."_s.arg(length);
}

} // namespace

// Almost all cases are rows of one table. For a row, entry() lets Open() show the starting text,
// Enter() bring the new text by the named road, and Committed() read what is finally kept.
class TestTarnEntry final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row and not just around each function, so
    // a row starts with a new frame and cannot see cells or an open editor left by the row before.
    void init();
    void cleanup();
    void entry_data();
    void entry();
    void refusedPasteKeepsTheSelection();

private:
    // The editor of a cell ("SGBase/4" is column 4 of goods row 1) or a range box
    // ("Edit3"), showing before.
    QLineEdit* Open(const QString& target, const QString& before);
    // A road other than typed, pasted or composed is treated as a drop, so a misspelt road in the
    // table would silently test dropping.
    void Enter(QLineEdit& editor, const QString& road, const QString& text);
    QString Committed(const QString& target, QLineEdit& editor);

    std::unique_ptr<TarnFrameFixture> m_fixture;
};

void TestTarnEntry::init()
{
    m_fixture = std::make_unique<TarnFrameFixture>();
}

void TestTarnEntry::cleanup()
{
    m_fixture.reset();
}

// The slash decides the kind of target: "Edit3" is looked up as a box, while "SGBase/4" is split
// into a grid name and a column number. The result is null when the cell's editor is not a
// QLineEdit, so callers check it first.
QLineEdit* TestTarnEntry::Open(const QString& target, const QString& before)
{
    if (!target.contains(u'/')) {
        auto& box = m_fixture->Find<QLineEdit>(target);
        box.setText(before);
        box.setFocus();
        return &box;
    }
    const QString grid = target.section(u'/', 0, 0);
    const int column = target.section(u'/', 1, 1).toInt();
    // In the agents grid the meaning of a value changes by row, and row 5 holds the operator's
    // INN. Committed() repeats this choice of row and has to agree with it.
    const int row = grid == u"sgAgents"_s ? 5 : 1;
    // The cell is filled before its editor opens, so the editor picks up the starting text from
    // the model. entry() verifies that it did.
    m_fixture->Cells(grid).SetCells(column, row, before);
    QTableView& view = m_fixture->Grid(grid);
    m_fixture->ClickCell(view, column, row);
    return qobject_cast<QLineEdit*>(m_fixture->OpenEditor(view));
}

void TestTarnEntry::Enter(QLineEdit& editor, const QString& road, const QString& text)
{
    if (road == u"typed"_s) {
        for (QChar character : text)
            TarnFrameFixture::Type(editor, QString(character));
    } else if (road == u"pasted"_s) {
        // The text travels through the real clipboard and the platform's paste shortcut, so the
        // editor's own key handling is part of what is tested.
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(&editor, QKeySequence::Paste);
    } else if (road == u"composed"_s) {
        // An input method hands over its whole commit string in one event. sendEvent() returns
        // after the editor has handled it, so the result can be compared at once.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(&editor, &commit);
    } else {
        // Both events keep just a pointer to this object. It can live on the stack because
        // sendEvent() delivers them before the function ends.
        QMimeData data;
        data.setText(text);
        // A drag comes in, then drops at the right end, past the text.
        const QPoint end(editor.width() - 2, editor.height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &drop);
    }
}

// A box is read directly. For a cell the open edit is committed first and the value is then taken
// from the model, which shows whether the text survives the way from the editor into the grid.
QString TestTarnEntry::Committed(const QString& target, QLineEdit& editor)
{
    if (!target.contains(u'/'))
        return editor.text();
    m_fixture->Frame().CommitEdits();
    const QString grid = target.section(u'/', 0, 0);
    return m_fixture->Cells(grid).Cells(target.section(u'/', 1, 1).toInt(),
                                        grid == u"sgAgents"_s ? 5 : 1);
}

// The values of a row are streamed in the order in which the columns are added here, and entry()
// fetches them by these names. A change to a column therefore touches each row and the matching
// QFETCH.
void TestTarnEntry::entry_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("road"); // typed, pasted, composed or dropped
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll"); // else the cursor stands at the end
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("status"); // what the status line is told, if anything

    const QString price = u"SGBase/4"_s;
    const QString none;
    QTest::newRow("price: typed comma is a point")
        << price << u"typed"_s << u"35"_s << false << u",50"_s << u"35.50"_s << none;
    // The comma is dropped because "35.5" already has its point, but the 0 after it is still
    // taken, which gives "35.50". Typing loses single characters where a paste would be refused
    // whole.
    QTest::newRow("price: typed comma after a point refused")
        << price << u"typed"_s << u"35.5"_s << false << u",0"_s << u"35.50"_s << none;
    QTest::newRow("price: typed point after a comma refused")
        << price << u"typed"_s << QString() << false << u"1,2.3"_s << u"1.23"_s << none;
    QTest::newRow("price: pasted comma is a point")
        << price << u"pasted"_s << QString() << false << u"35,50"_s << u"35.50"_s << none;
    // The selected "0.00" is replaced, so its point does not count against the new one. The text
    // is kept as pasted, with no zero put before the point.
    QTest::newRow("price: pasted over the whole cell")
        << price << u"pasted"_s << u"0.00"_s << true << u".5"_s << u".5"_s << none;
    QTest::newRow("price: pasted exponent refused whole")
        << price << u"pasted"_s << u"0.00"_s << true << u"1e5"_s << u"0.00"_s << kPriceChars;
    QTest::newRow("price: pasted minus refused whole")
        << price << u"pasted"_s << QString() << false << u"-10.00"_s << QString() << kPriceChars;
    // Either text is a good price alone, but joined at the cursor they would make "2.51.5". The
    // check has to look at the result and not just at the pasted part.
    QTest::newRow("price: pasted second point refused whole")
        << price << u"pasted"_s << u"2.5"_s << false << u"1,5"_s << u"2.5"_s << kOnePoint;
    // One character is there already and 13 more would make 14, one over the limit. Nothing is cut
    // to fit.
    QTest::newRow("price: pasted beyond 13 refused whole")
        << price << u"pasted"_s << u"1"_s << false << u"1234567890123"_s << u"1"_s << Limit(13);
    // Traced by character: 4 and 5 go in, the ideographs and x are skipped, the comma becomes a
    // point, 5 goes in, and the last comma is dropped as a second point. That leaves "45.5" with
    // no message.
    QTest::newRow("price: composed one by one")
        << price << u"composed"_s << QString() << false << u"45中文x,5,"_s << u"45.5"_s << none;
    // The text has 10 digits, a point and 2 digits, which fills all 13 places. The composed 7 is
    // refused although everything is selected, and the status line stays silent.
    QTest::newRow("price: composed over a full cell refused")
        << price << u"composed"_s << u"1234567890.12"_s << true << u"7"_s << u"1234567890.12"_s
        << none;
    QTest::newRow("price: dropped comma is a point")
        << price << u"dropped"_s << u"12"_s << false << u",5"_s << u"12.5"_s << none;
    QTest::newRow("price: dropped letters refused whole")
        << price << u"dropped"_s << u"12"_s << false << u"5р"_s << u"12"_s << kPriceChars;

    const QString barcode = u"SGBase/3"_s;
    QTest::newRow("barcode: pasted 13 digits") << barcode << u"pasted"_s << QString() << false
                                               << u"4600000000017"_s << u"4600000000017"_s << none;
    QTest::newRow("barcode: pasted blank refused whole")
        << barcode << u"pasted"_s << u"46"_s << false << u"00 017"_s << u"46"_s << kDigits;
    // The comma that a price cell turns into a point is an error here and refuses the whole paste.
    QTest::newRow("barcode: pasted comma refused whole")
        << barcode << u"pasted"_s << u"46"_s << false << u"0,1"_s << u"46"_s << kDigits;
    QTest::newRow("barcode: composed letters dropped")
        << barcode << u"composed"_s << u"46"_s << false << u"0x1"_s << u"4601"_s << none;
    QTest::newRow("department: pasted third digit refused whole")
        << u"SGBase/5"_s << u"pasted"_s << u"1"_s << false << u"23"_s << u"1"_s << Limit(2);
    // The same "23" that is refused as a paste is taken in part when typed: 2 fits, 3 is dropped
    // without a message.
    QTest::newRow("department: typed third digit refused")
        << u"SGBase/5"_s << u"typed"_s << u"1"_s << false << u"23"_s << u"12"_s << none;

    // Text cells keep their filtering: characters go one at a time, upper-cased.
    QTest::newRow("name: pasted letters upper-cased")
        << u"SGBase/1"_s << u"pasted"_s << u"ЧАЙ"_s << false << u" зелёный\t1"_s
        << u"ЧАЙ ЗЕЛЁНЫЙ1"_s << none;
    QTest::newRow("name: composed letters upper-cased")
        << u"SGBase/1"_s << u"composed"_s << QString() << false << u"чай 茶"_s << u"ЧАЙ "_s << none;
    // The 22 letters leave room for two more, so А and Б go in and the third is dropped at 24.
    QTest::newRow("name: composed up to the narrow limit")
        << u"SGBase/1"_s << u"composed"_s << QString(22, u'Ж') << false << u"абв"_s
        << QString(22, u'Ж') + u"АБ"_s << none;
    QTest::newRow("cliche: composed into a full cell refused")
        << u"sgKl/1"_s << u"composed"_s << QString(24, u'Ж') << true << u"а"_s << QString(24, u'Ж')
        << none;

    QTest::newRow("cashier INN: pasted dash refused whole")
        << u"sgOper/8"_s << u"pasted"_s << QString() << false << u"7701-000"_s << QString()
        << kDigits;
    QTest::newRow("cashier INN: composed letters dropped")
        << u"sgOper/8"_s << u"composed"_s << u"77"_s << false << u"ab01"_s << u"7701"_s << none;
    QTest::newRow("agents INN row: pasted letters refused whole")
        << u"sgAgents/1"_s << u"pasted"_s << u"77"_s << false << u"01ИНН"_s << u"77"_s << kDigits;
    QTest::newRow("agents INN row: composed digits")
        << u"sgAgents/1"_s << u"composed"_s << u"77"_s << false << u"0 1"_s << u"7701"_s << none;

    // Five digits do not fit a box of four. A plain QLineEdit would cut the paste to "1234"; here
    // the box stays empty and the reason is shown.
    QTest::newRow("goods from: pasted beyond the box refused whole")
        << u"Edit3"_s << u"pasted"_s << QString() << false << u"12345"_s << QString() << Limit(4);
    QTest::newRow("goods from: pasted over the box")
        << u"Edit3"_s << u"pasted"_s << u"1"_s << true << u"6000"_s << u"6000"_s << none;
    QTest::newRow("goods to: pasted letter refused whole")
        << u"Edit4"_s << u"pasted"_s << u"6000"_s << true << u"5a"_s << u"6000"_s << kDigits;
    QTest::newRow("item: composed letters dropped")
        << u"Edit11"_s << u"composed"_s << QString() << false << u"1ж2"_s << u"12"_s << none;
    // Composed digits go in until the box is full: 3 and 4 fit after "12", and 5 is lost without a
    // message.
    QTest::newRow("item: composed beyond the box cut as typing cuts")
        << u"Edit11"_s << u"composed"_s << u"12"_s << false << u"345"_s << u"1234"_s << none;
    QTest::newRow("operators to: dropped second digit refused whole")
        << u"Edit2"_s << u"dropped"_s << u"6"_s << false << u"1"_s << u"6"_s << Limit(1);
}

void TestTarnEntry::entry()
{
    QFETCH(QString, target);
    QFETCH(QString, road);
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(QString, status);

    QLineEdit* opened = Open(target, before);
    QVERIFY(opened);
    QLineEdit& editor = *opened;
    QCOMPARE(editor.text(), before);
    if (selectAll)
        editor.selectAll();
    else
        editor.end(false);
    // The collector is made after the editor is open and the cursor placed, so the list compared
    // below belongs to the entry itself.
    StatusTips tips(m_fixture->Frame());

    Enter(editor, road, text);
    QCOMPARE(editor.text(), after);
    // The whole list is compared, so a refusal has to be told exactly once, and a row without a
    // status fails on any message.
    QCOMPARE(tips.texts, status.isEmpty() ? QStringList() : QStringList{status});
    // This comes last because committing ends the editing of a cell, after which the editor should
    // not be used.
    QCOMPARE(Committed(target, editor), after);
}

void TestTarnEntry::refusedPasteKeepsTheSelection()
{
    QLineEdit* opened = Open(u"SGBase/4"_s, u"12.50"_s);
    QVERIFY(opened);
    // Selects the "50" of "12.50". Putting "7.5" there would give "12.7.5" with two points, so the
    // paste is refused, and both the text and the selection must stay as they were.
    opened->setSelection(3, 2);
    QGuiApplication::clipboard()->setText(u"7.5"_s);
    QTest::keySequence(opened, QKeySequence::Paste);
    QCOMPARE(opened->text(), u"12.50"_s);
    QCOMPARE(opened->selectedText(), u"50"_s);
    // Over the point, the same text is one price.
    opened->setSelection(2, 3);
    // The clipboard still holds "7.5". With ".50" selected the old point goes away, so "12" and
    // "7.5" join into the valid "127.5".
    QTest::keySequence(opened, QKeySequence::Paste);
    QCOMPARE(opened->text(), u"127.5"_s);
}

// Supplies main() with an application object. The .moc file has to be included after it because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestTarnEntry)
#include "tst_tarnentry.moc"
