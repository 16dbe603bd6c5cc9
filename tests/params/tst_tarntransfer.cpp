// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the parameter editor's tabs to the register, reading them back and
// clearing the goods base, through the frame's buttons, against the register
// emulator on a real pseudo-terminal.
#include "link/KktResultWords.h"
#include "params/StringGridModel.h"
#include "RegisterRequest.h"
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "params/ValueLists.h"
#include "ui/params/TFrameSetTarn.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// These are the command bytes of a request. The clearing test finds its one at offset 6 of the raw
// frame.
constexpr char kParam = 'p';
constexpr char kGoods = 'T';
constexpr char kClear = 'c';

// Odd numbers give the wide font and even ones the narrow, so neighbouring rows differ and a font
// that lands in the wrong row is noticed.
QString Font(int n)
{
    return (n % 2 ? ValueLists::WideFont : ValueLists::NarrowFont).toString();
}

// One grid row: what the test puts into its data columns and what reading it
// back must give, column 1 on.
struct RowValues
{
    // Both lists start at grid column 1 and have the same length, so entry i belongs to column i +
    // 1 in either of them.
    QStringList Written;
    QStringList Read;
};

// The row number is part of every text, so a value that ends up in another row cannot pass. Row 5
// leaves the third font empty. The alternation would have made it narrow there, Font(6), so a wide
// font read back can only come from the default.
RowValues OperRow(int n)
{
    const QString number = QString::number(n);
    // An empty font cell goes as wide.
    const QString thirdFont = n == 5 ? QString() : Font(n + 1);
    return {{u"Кассир "_s + number, Font(n), u"ИВАНОВ-"_s + number, Font(n + 1),
             u"ПЕТР "_s + number, thirdFont, u"12"_s + number, u"77010000000"_s + number},
            {u"КАССИР "_s + number, Font(n), u"ИВАНОВ-"_s + number, Font(n + 1),
             u"ПЕТР "_s + number, n == 5 ? ValueLists::WideFont.toString() : thirdFont,
             u"12"_s + number, u"77010000000"_s + number}};
}

RowValues GoodsRow(int n)
{
    const QStringList prices{u"12"_s,  u"12.5"_s, u"12.05"_s, u"0.99"_s,
                             u"12."_s, QString(), u".5"_s,    u"1234567.89"_s};
    // These are the same prices as they come back, entry for entry. Both lists are picked with the
    // same index, so they must keep the same order and length.
    const QStringList readPrices{u"12.00"_s, u"12.50"_s, u"12.05"_s, u"0.99"_s,
                                 u"12.00"_s, u"0.00"_s,  u"0.50"_s,  u"1234567.89"_s};
    const QStringList barcodes{QString(), u"4600000000017"_s, u"12345678"_s, u"0"_s};
    const QStringList departments{QString(), u"7"_s, u"99"_s, u"1"_s};
    // The remainder keeps the index inside the list for any row number, so the last rows of the
    // base work as well as the first.
    const auto pick = [n](const QStringList& list) { return list.at(n % list.size()); };
    const QString barcode = pick(barcodes);
    const QString department = pick(departments);
    return {{u"Товар "_s + QString::number(n), Font(n), barcode, pick(prices), department},
            {u"ТОВАР "_s + QString::number(n), Font(n), barcode.isEmpty() ? u"0"_s : barcode,
             pick(readPrices), department.isEmpty() ? u"0"_s : department}};
}

// The feature index runs from 4 for group 1 to 11 for group 8, so the eight groups all carry
// different features. Groups 7 and 8 each hold one text outside its list, VAT in the one and
// taxation in the other.
RowValues GroupRow(int n)
{
    const QString feature = ValueLists::CalcFeatures.at((n + 3) % 12).toString();
    // The bank agent's VAT text has no code: it goes as 0 and comes back empty,
    // as does a taxation text outside the list (it goes as 9).
    const QString vat = n == 7 ? ValueLists::VatNotTaxed.toString()
                               : ValueLists::VatRates.at((n - 1) % 6).toString();
    // Group 6 takes entry 0, as 6 % 6 is 0. Group 8 would take entry 2 but gets the foreign text
    // instead.
    const QString taxation = n == 8 ? u"7 - Другая"_s : ValueLists::TaxSystems.at(n % 6).toString();
    const QString name = u"Отдел "_s + QString::number(n);
    // Only the foreign value is expected back empty. The other cells of groups 7 and 8 must
    // survive unchanged, apart from the name, which comes back in capitals.
    return {{name, Font(n), feature, vat, taxation},
            {name.toUpper(), Font(n), feature, n == 7 ? QString() : vat,
             n == 8 ? QString() : taxation}};
}

// This row shape serves both the cliche tab and the agents tab, which have a text and a font per
// line.
RowValues LineRow(int n)
{
    const QString text = u"Строка "_s + QString::number(n);
    return {{text, Font(n)}, {text.toUpper(), Font(n)}};
}

// Pages are the tab indexes. Page 3 and page 4 both fall to the default.
RowValues Values(int page, int n)
{
    switch (page) {
    case 0:
        return OperRow(n);
    case 1:
        return GoodsRow(n);
    case 2:
        return GroupRow(n);
    default:
        return LineRow(n);
    }
}

// A failure message with its second line, the code in words.
QString Advised(const QString& message, quint8 code)
{
    return message + u"\r\n"_s + KktResultWords::Advice(code);
}

// Cells are listed row by row, so the cell of a column and row stands at row * ColCount() +
// column. The tests that patch a snapshot rely on this order. Row 0 and column 0 are included, so
// a change outside the data cells shows too.
QStringList Snapshot(const StringGridModel& cells)
{
    QStringList all;
    for (int row = 0; row < cells.RowCount(); ++row)
        for (int column = 0; column < cells.ColCount(); ++column)
            all.append(cells.Cells(column, row));
    return all;
}

} // namespace

// A test starts the simulator with StartSim, sets tab and range with Show, fills the grid and
// presses a button: Button3 writes, Button4 reads and Button5 clears the goods base. It then looks
// at three traces: the messages in the prompter, the frames the simulator received, and the cells
// of the grid. Each test gets a new rig and frame, while the prompter is shared and cleared.
class TestTarnTransfer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void writeThenReadGivesTheGridBack_data();
    void writeThenReadGivesTheGridBack();
    void commandsInOrder_data();
    void commandsInOrder();
    void silentRegisterStopsAtFirstCommand_data();
    void silentRegisterStopsAtFirstCommand();
    void busyTenTimesShowsTheBusyCode();
    void errorInWriteKeepsWhatCameBefore();
    void errorInReadKeepsLaterRows();
    void goodsCellThatDoesNotConvert_data();
    void goodsCellThatDoesNotConvert();
    void groupFeatureOutsideTheList();
    void writeCheckSendsNothing_data();
    void writeCheckSendsNothing();
    void readPriceBeyondTheCell();
    void clearGoodsBase_data();
    void clearGoodsBase();
    void pressesAndCloseDuringTransfer();

private:
    bool StartSim(const QStringList& options, qint32 timeOut = 3500);
    StringGridModel& Cells(int page) const;
    void Show(int page, int from, int to) const;
    void Press(const QString& button) const;
    void FillRows(int page, int from, int to) const;
    void Scribble(int page, int from, int to) const;
    QList<int> ProgressValues(const QSignalSpy& spy) const;

    ScriptedPrompter m_prompter;
    std::unique_ptr<RegisterRig> m_rig;
    // Points into the rig, which owns the process, and is valid only as long as m_rig holds that
    // rig.
    KktSimProcess* m_sim = nullptr;
    std::unique_ptr<TFrameSetTarn> m_frame;
};

void TestTarnTransfer::init()
{
    // The prompter lives as long as the test object, so messages of the test before would
    // otherwise be counted in this one.
    m_prompter.clear();
    m_rig = std::make_unique<RegisterRig>();
    m_sim = &m_rig->sim();
}

void TestTarnTransfer::cleanup()
{
    // The frame was built on the rig's link and settings, so it has to go before the rig does.
    m_frame.reset();
    QVERIFY(m_rig->stop());
    m_rig.reset();
}

// May be called again in the same test, to start the simulator with other options. The caller must
// stop the running one first.
bool TestTarnTransfer::StartSim(const QStringList& options, qint32 timeOut)
{
    if (!m_rig->start(options, timeOut, 3))
        return false;
    // The frame is made on the first start only. After a restart the grids still hold their cells,
    // and the same frame talks to the new process.
    if (!m_frame) {
        m_frame = std::make_unique<TFrameSetTarn>(m_prompter, m_rig->link(), m_rig->settings());
        m_frame->InitGrids();
        m_frame->show();
    }
    return true;
}

StringGridModel& TestTarnTransfer::Cells(int page) const
{
    switch (page) {
    case 0:
        return m_frame->OperModel();
    case 1:
        return m_frame->GoodsModel();
    case 2:
        return m_frame->GroupsModel();
    case 3:
        return m_frame->ClicheModel();
    default:
        return m_frame->AgentsModel();
    }
}

// Makes the tab active and sets its range boxes.
void TestTarnTransfer::Show(int page, int from, int to) const
{
    m_frame->findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(page);
    // Each tab has two boxes, numbered in tab order: page 0 uses Edit1 and Edit2, page 4 uses
    // Edit9 and Edit10.
    m_frame->findChild<QLineEdit*>(u"Edit%1"_s.arg(2 * page + 1))->setText(QString::number(from));
    m_frame->findChild<QLineEdit*>(u"Edit%1"_s.arg(2 * page + 2))->setText(QString::number(to));
}

void TestTarnTransfer::Press(const QString& button) const
{
    // The transfer runs inside the click, so when this returns it has ended and its messages,
    // frames and cells can be checked at once.
    m_frame->findChild<QPushButton*>(button)->click();
}

void TestTarnTransfer::FillRows(int page, int from, int to) const
{
    for (int n = from; n <= to; ++n) {
        // The list counts from 0 and the grid's data columns from 1, hence the column - 1 below.
        const QStringList written = Values(page, n).Written;
        for (int column = 1; column <= written.size(); ++column)
            Cells(page).SetCells(column, n, written.at(column - 1));
    }
}

// Puts a text into every data cell of the rows that reading must replace.
void TestTarnTransfer::Scribble(int page, int from, int to) const
{
    // The number of data columns is taken from the first row's values, as all rows of a page have
    // the same number. The mark put into them is no expected read value, so a cell that reading
    // skipped stays visible.
    const int columns = int(Values(page, from).Written.size());
    for (int n = from; n <= to; ++n)
        for (int column = 1; column <= columns; ++column)
            Cells(page).SetCells(column, n, u"?"_s);
}

QList<int> TestTarnTransfer::ProgressValues(const QSignalSpy& spy) const
{
    QList<int> values;
    // A spy entry holds the arguments of one signal, and the new value is the first of them.
    for (const QList<QVariant>& value : spy)
        values.append(value.at(0).toInt());
    return values;
}

void TestTarnTransfer::writeThenReadGivesTheGridBack_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("operators") << 0 << 1 << 6;
    // The whole base is the benchmark's; the last items stand for it here.
    QTest::newRow("goods") << 1 << 5977 << 6000;
    QTest::newRow("groups") << 2 << 1 << 8;
    QTest::newRow("cliche") << 3 << 1 << 21;
    QTest::newRow("agents") << 4 << 1 << 12;
}

void TestTarnTransfer::writeThenReadGivesTheGridBack()
{
    QFETCH(int, page);
    QFETCH(int, from);
    QFETCH(int, to);
    QVERIFY(StartSim({}));
    StringGridModel& cells = Cells(page);
    Show(page, from, to);
    FillRows(page, from, to);
    // The whole grid is taken, not just the range, so that cells outside the range are held to
    // their old contents in both directions.
    QStringList expected = Snapshot(cells);

    Press(u"Button3"_s);
    QVERIFY2(m_prompter.shown.isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    QCOMPARE(Snapshot(cells), expected); // writing changes no cell
    // The number of frames the write took. The read must take as many, and the two halves of the
    // frame list are compared on that basis.
    const qsizetype written = m_sim->rxFrames().size();

    // Without this the cells would still hold what was written, and most of them would match even
    // if reading did nothing.
    Scribble(page, from, to);
    Press(u"Button4"_s);
    QVERIFY2(m_prompter.shown.isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    // Only the cells that reading fills are replaced in the snapshot. Everything else must stay as
    // it was before the write.
    for (int n = from; n <= to; ++n) {
        const QStringList read = Values(page, n).Read;
        for (int column = 1; column <= read.size(); ++column)
            expected[n * cells.ColCount() + column] = read.at(column - 1);
    }
    QCOMPARE(Snapshot(cells), expected);

    // The same commands both ways; a read request carries the attribute byte of
    // the answer before it, 0 in the first.
    const QList<QByteArray> requests = m_sim->rxFrames();
    const QList<QByteArray> answers = m_sim->txFrames();
    QCOMPARE(requests.size(), 2 * written);
    // Request i of the write is paired with request written + i of the read. They must name the
    // same place and differ in mode, 0 for writing and 1 for reading.
    for (qsizetype i = 0; i < written; ++i) {
        const RegisterRequest write = DecodeRequest(requests.at(i));
        const RegisterRequest read = DecodeRequest(requests.at(written + i));
        QCOMPARE(write.mode, 0);
        QCOMPARE(read.mode, 1);
        QCOMPARE(read.command, write.command);
        QCOMPARE(read.table, write.table);
        QCOMPARE(read.row, write.row);
        if (write.command == kParam) {
            QCOMPARE(read.field, write.field);
            // Requests and answers line up one to one, so answer written + i - 1 is the one just
            // before this read request. Its attribute is the byte at offset 8. For the first read,
            // the answer before it belongs to the write, so 0 is expected instead.
            QCOMPARE(read.attribute, i == 0 ? 0 : int(quint8(answers.at(written + i - 1).at(8))));
        }
    }
    QVERIFY(!m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s)->isVisible());
}

void TestTarnTransfer::commandsInOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<QList<int>>>("commands"); // table, row, field
    QTest::addColumn<QList<int>>("progress");

    // An operator's eight cells travel as five fields: three texts, each together with its font,
    // then the password and the INN. Six operators make 30 commands.
    QList<QList<int>> operators;
    for (int row = 1; row <= 6; ++row)
        for (int field = 0; field <= 4; ++field)
            operators.append({0, row, field});
    // The value after k of 30 commands is 100 * k / 30, rounded: 3.3 gives 3, 6.7 gives 7 and 13.3
    // gives 13. With the 0 at the start that makes 31 values.
    const QList<int> thirtieths{0,  3,  7,  10, 13, 17, 20, 23, 27, 30, 33, 37, 40, 43, 47, 50,
                                53, 57, 60, 63, 67, 70, 73, 77, 80, 83, 87, 90, 93, 97, 100};
    QTest::newRow("operators 1 to 6") << 0 << 1 << 6 << operators << thirtieths;
    // The first five entries belong to operator 1. The ten after them are those of operators 2 and
    // 3.
    QTest::newRow("operators 2 to 3") << 0 << 2 << 3 << operators.mid(5, 10)
                                      << QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    // For goods only the middle number, the item, is compared. The two zeros just fill the shape
    // of the list.
    QTest::newRow("one goods item")
        << 1 << 17 << 17 << QList<QList<int>>{{0, 17, 0}} << QList<int>{0, 100};
    QTest::newRow("groups 7 to 8")
        << 2 << 7 << 8 << QList<QList<int>>{{2, 7, 0}, {2, 7, 1}, {2, 8, 0}, {2, 8, 1}}
        << QList<int>{0, 25, 50, 75, 100};
    QTest::newRow("cliche line 21")
        << 3 << 21 << 21 << QList<QList<int>>{{4, 1, 20}} << QList<int>{0, 100};
    QTest::newRow("agents 1 to 12")
        << 4 << 1 << 12
        << QList<QList<int>>{{6, 1, 0}, {6, 2, 0}, {6, 3, 0}, {6, 4, 0}, {6, 5, 0}, {6, 6, 0},
                             {6, 6, 1}, {6, 6, 2}, {6, 6, 3}, {6, 7, 0}, {6, 7, 1}, {6, 8, 0}}
        << QList<int>{0, 8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92, 100};
}

void TestTarnTransfer::commandsInOrder()
{
    QFETCH(int, page);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<QList<int>>, commands);
    QFETCH(QList<int>, progress);
    QVERIFY(StartSim({}));
    Show(page, from, to);
    FillRows(page, from, to);
    // The spy is set before the first press, so the initial 0 is caught. The bar signals only a
    // changed value, so a 0 at the head of the second transfer shows that it did not stay at 100.
    QSignalSpy progressValues(m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s),
                              &QProgressBar::valueChanged);

    for (const QString& button : {u"Button3"_s, u"Button4"_s}) {
        // The simulator keeps all frames since its start. This mark cuts off those of the button
        // pressed before.
        const qsizetype before = m_sim->rxFrames().size();
        progressValues.clear();
        Press(button);
        QVERIFY2(m_prompter.shown.isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
        const QList<QByteArray> requests = m_sim->rxFrames().mid(before);
        QCOMPARE(requests.size(), commands.size());
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const RegisterRequest request = DecodeRequest(requests.at(i));
            QCOMPARE(request.mode, button == u"Button3"_s ? 0 : 1);
            if (page == 1) {
                QCOMPARE(request.command, kGoods);
                // The item number lies low byte first at offsets 9 and 10. Item 17 is 17 and 0,
                // and item 6000 would be 0x70 and 0x17.
                QCOMPARE(quint8(requests.at(i).at(9)) | quint8(requests.at(i).at(10)) << 8,
                         commands.at(i).at(1));
                continue;
            }
            QCOMPARE(request.command, kParam);
            // The extra parentheses keep the commas of the braced list from being read as
            // separators between the macro's arguments.
            QCOMPARE((QList<int>{request.table, request.row, request.field}), commands.at(i));
        }
        QCOMPARE(ProgressValues(progressValues), progress);
    }
}

void TestTarnTransfer::silentRegisterStopsAtFirstCommand_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // Code 2 is what a transfer reports when no answer comes. Every tab names its rows in its own
    // words, so each is covered in both directions.
    const QString head = u"Внимание!\r\nОшибка (2) при "_s;
    QTest::newRow("write operators")
        << 0 << u"Button3"_s << head + u"записи оператора с номером 2 !"_s;
    QTest::newRow("read operators")
        << 0 << u"Button4"_s << head + u"чтении оператора с номером 2 !"_s;
    QTest::newRow("write goods") << 1 << u"Button3"_s << head + u"записи базы. Товар номер 2 !"_s;
    QTest::newRow("read goods") << 1 << u"Button4"_s << head + u"чтении базы. Товар номер 2 !"_s;
    QTest::newRow("write groups") << 2 << u"Button3"_s
                                  << head + u"записи признака предмета расчета с номером 2 !"_s;
    QTest::newRow("read groups") << 2 << u"Button4"_s
                                 << head + u"чтении признака предмета расчета с номером 2 !"_s;
    QTest::newRow("write cliche") << 3 << u"Button3"_s
                                  << head + u"записи строки клише с номером 2 !"_s;
    QTest::newRow("read cliche") << 3 << u"Button4"_s
                                 << head + u"чтении строки клише с номером 2 !"_s;
    QTest::newRow("write agents") << 4 << u"Button3"_s
                                  << head + u"записи строки параметра агента с номером 2 !"_s;
    QTest::newRow("read agents") << 4 << u"Button4"_s
                                 << head + u"чтении строки параметра агента с номером 2 !"_s;
}

void TestTarnTransfer::silentRegisterStopsAtFirstCommand()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, message);
    // The time-out is waited out in full here, so it is set well below the default of 3500.
    QVERIFY(StartSim({u"--silent"_s}, 300));
    // The range starts at 2 so that the number in the message must come from the range and not
    // from a fixed 1.
    Show(page, 2, 5);
    FillRows(page, 2, 5);
    const QStringList before = Snapshot(Cells(page));

    Press(button);
    QCOMPARE(m_prompter.texts(), QStringList{Advised(message, 2)});
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    // The simulator gives no answer that would show the frame has been taken in, so its count is
    // polled instead of read once.
    QTRY_COMPARE(m_sim->rxFrames().size(), 1);
    // A read that fails at its first command must not touch the grid, and neither must a write.
    QCOMPARE(Snapshot(Cells(page)), before);
    QVERIFY(!m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s)->isVisible());
}

void TestTarnTransfer::busyTenTimesShowsTheBusyCode()
{
    QVERIFY(StartSim({u"--busy"_s, u"10"_s, u"--busy-status"_s, u"22"_s}));
    Show(3, 1, 21);
    Press(u"Button3"_s);
    QCOMPARE(m_prompter.texts(),
             QStringList{
                 Advised(u"Внимание!\r\nОшибка (22) при записи строки клише с номером 1 !"_s, 22)});
    QCOMPARE(m_sim->rxFrames().size(), 10);
}

void TestTarnTransfer::errorInWriteKeepsWhatCameBefore()
{
    // Operator 3's third field is the 13th request.
    const QString state = QDir(m_sim->programDir()).filePath(u"register.state"_s);
    // Operators 1 and 2 take requests 1 to 10, and the first two fields of operator 3 take 11 and
    // 12. The state file carries what was stored over to the second run.
    QVERIFY(StartSim({u"--state"_s, state, u"--status"_s, u"7"_s, u"--status-from"_s, u"13"_s}));
    Show(0, 1, 6);
    FillRows(0, 1, 6);
    Press(u"Button3"_s);
    QCOMPARE(
        m_prompter.texts(),
        QStringList{Advised(u"Внимание!\r\nОшибка (7) при записи оператора с номером 3 !"_s, 7)});
    // The refused request is the last one: after it neither the rest of operator 3 nor operators 4
    // to 6 are sent.
    QCOMPARE(m_sim->rxFrames().size(), 13);

    // What the register holds, read with the fault gone.
    QVERIFY(m_sim->stop());
    // The same state file without the error options: a new process that holds what the first one
    // had stored by then.
    QVERIFY(StartSim({u"--state"_s, state}));
    m_prompter.clear();
    // The grid still shows the rows filled for the write, so they are overwritten to make sure
    // that the values checked below come from the register.
    Scribble(0, 1, 6);
    Press(u"Button4"_s);
    QVERIFY2(m_prompter.shown.isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    for (int n = 1; n <= 2; ++n)
        for (int column = 1; column <= 8; ++column)
            QCOMPARE(Cells(0).Cells(column, n), OperRow(n).Read.at(column - 1));
    // The two fields that got through are text and font pairs, which makes four cells of operator
    // 3.
    for (int column = 1; column <= 4; ++column)
        QCOMPARE(Cells(0).Cells(column, 3), OperRow(3).Read.at(column - 1));
    // A field never written reads as an empty text with attribute byte 0.
    const QString wide = ValueLists::WideFont.toString();
    const QStringList unwritten{QString(), wide, QString(), wide,
                                QString(), wide, QString(), QString()};
    // Columns 5 and 6 belong to the very request that was refused, so the register must not have
    // stored it.
    for (int column = 5; column <= 8; ++column)
        QCOMPARE(Cells(0).Cells(column, 3), unwritten.at(column - 1));
    for (int n = 4; n <= 6; ++n)
        for (int column = 1; column <= 8; ++column)
            QCOMPARE(Cells(0).Cells(column, n), unwritten.at(column - 1));
}

void TestTarnTransfer::errorInReadKeepsLaterRows()
{
    // Five writes, then the fourth read fails.
    QVERIFY(StartSim({u"--status"_s, u"9"_s, u"--status-from"_s, u"9"_s}));
    Show(1, 1, 5);
    FillRows(1, 1, 5);
    Press(u"Button3"_s);
    // The five writes are requests 1 to 5 and stay below the ninth, where the errors begin.
    QVERIFY(m_prompter.shown.isEmpty());

    Scribble(1, 1, 5);
    Press(u"Button4"_s);
    QCOMPARE(
        m_prompter.texts(),
        QStringList{Advised(u"Внимание!\r\nОшибка (9) при чтении базы. Товар номер 4 !"_s, 9)});
    // Items 1 to 3 are requests 6 to 8 and have been read. Item 4 failed at request 9 and keeps
    // its marks, as does item 5, which was never asked for.
    for (int n = 1; n <= 5; ++n)
        for (int column = 1; column <= 5; ++column)
            QCOMPARE(Cells(1).Cells(column, n), n <= 3 ? GoodsRow(n).Read.at(column - 1) : u"?"_s);
}

void TestTarnTransfer::goodsCellThatDoesNotConvert_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("barcode") << 3 << u"4600000000017X"_s
                             << u"\"Штрих-код\" - не число от 0 до 281474976710655."_s;
    // 21474836.48 is 2147483648 kopecks, one more than a signed 32-bit number holds.
    QTest::newRow("price beyond 32 bits")
        << 4 << u"21474836.48"_s << u"\"Цена за единицу\" - больше 21474836.47."_s;
}

void TestTarnTransfer::goodsCellThatDoesNotConvert()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QVERIFY(StartSim({}));
    Show(1, 1, 5);
    FillRows(1, 1, 5);
    // The bad cell is in the middle of the range, with good rows before it. Those must not be sent
    // either.
    Cells(1).SetCells(column, 3, text);
    Press(u"Button3"_s);
    // The second line here names the column and what is wrong with the cell, instead of the
    // general words for code 5.
    QCOMPARE(
        m_prompter.texts(),
        QStringList{u"Внимание!\r\nОшибка (5) при записи базы. Товар номер 3 !\r\n"_s + reason});
    // The range is checked before the first command: nothing goes on the line.
    QCOMPARE(m_sim->rxFrames().size(), 0);
}

void TestTarnTransfer::groupFeatureOutsideTheList()
{
    QVERIFY(StartSim({}));
    Show(2, 1, 3);
    FillRows(2, 1, 3);
    // The feature is replaced after FillRows, which would otherwise overwrite it with a value from
    // the list.
    Cells(2).SetCells(3, 2, u"12 - Другой признак"_s);
    Press(u"Button3"_s);
    QCOMPARE(m_prompter.texts(),
             QStringList{
                 u"Внимание!\r\nОшибка (5) при записи признака предмета расчета с номером 2 !\r\n"
                 u"\"Признак предмета расчета\" - значение не из списка."_s});
    // No code for group 2, nor anything else: the range is checked first.
    QCOMPARE(m_sim->rxFrames().size(), 0);
}

void TestTarnTransfer::writeCheckSendsNothing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("cell"); // column, row
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fixed"); // a text the register takes
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");

    const QString goods = u"Внимание!\r\nОшибка (5) при записи базы. Товар номер "_s;
    // One letter more than the 24 a text cell may hold. The row for the long name cuts it to
    // exactly 24 as its accepted text.
    const QString longText = QString(25, u'Ж');
    QTest::newRow("negative price loaded from a file")
        << 1 << QList<int>{4, 3} << u"-10.00"_s << u"10.00"_s << 1 << 5
        << goods + u"3 !\r\n\"Цена за единицу\" - меньше нуля."_s;
    // A floating-point parser would take 1e5 as a number, but a price cell may not hold it. The
    // fault is in the last row of the range, so the check has to go through to the end.
    QTest::newRow("price that is no number at the last item")
        << 1 << QList<int>{4, 6000} << u"1e5"_s << u"15"_s << 5998 << 6000
        << goods + u"6000 !\r\n\"Цена за единицу\" - не число."_s;
    QTest::newRow("long name") << 1 << QList<int>{1, 2} << longText << longText.left(24) << 2 << 2
                               << goods + u"2 !\r\n\"Наименование\" - текст длиннее 24 знаков."_s;
    // The range starts at 2 and the fault is at 4, so the message must give the grid row and not
    // the position within the range.
    QTest::newRow("operator position")
        << 0 << QList<int>{1, 4} << longText << u"Кассир"_s << 2 << 6
        << u"Внимание!\r\nОшибка (5) при записи оператора с номером 4 !\r\n"
           u"\"Должность\" - текст длиннее 24 знаков."_s;
    QTest::newRow("feature outside the list")
        << 2 << QList<int>{3, 3} << u"12 - Другой признак"_s << u"04 - УСЛУГА"_s << 1 << 8
        << u"Внимание!\r\nОшибка (5) при записи признака предмета расчета с номером 3 !\r\n"
           u"\"Признак предмета расчета\" - значение не из списка."_s;
    QTest::newRow("cliche line")
        << 3 << QList<int>{1, 21} << longText << u"Спасибо"_s << 20 << 21
        << u"Внимание!\r\nОшибка (5) при записи строки клише с номером 21 !\r\n"
           u"\"Наименование\" - текст длиннее 24 знаков."_s;
}

void TestTarnTransfer::writeCheckSendsNothing()
{
    QFETCH(int, page);
    QFETCH(QList<int>, cell);
    QFETCH(QString, text);
    QFETCH(QString, fixed);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, message);
    QVERIFY(StartSim({}));
    Show(page, from, to);
    const int column = cell.at(0);
    const int row = cell.at(1);
    // Only this cell is set. The others keep what the new frame's grids start with, which the
    // register takes, as the second press below shows.
    Cells(page).SetCells(column, row, text);
    auto* progress = m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s);
    QSignalSpy progressValues(progress, &QProgressBar::valueChanged);

    Press(u"Button3"_s);
    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    QCOMPARE(m_sim->rxFrames().size(), 0);
    QCOMPARE(progressValues.size(), 0); // the progress bar never came up
    // The cell at fault is the grid's current and remembered one, in view.
    auto* grid = m_frame->findChild<QTabWidget*>(u"PageControl1"_s)
                     ->currentWidget()
                     ->findChild<QTableView*>();
    QVERIFY(grid);
    // The model index takes the row first, while the remembered cell below takes the column first.
    QCOMPARE(grid->currentIndex(), Cells(page).index(row, column));
    // The list covers pages 0 to 3 in tab order. A data row for page 4 would need a fifth entry,
    // as at() would otherwise reach past the end.
    const QList<RememberedCell> remembered{m_frame->OperCell(), m_frame->GoodsCell(),
                                           m_frame->GroupsCell(), m_frame->ClicheCell()};
    QCOMPARE(remembered.at(page), (RememberedCell{column, row}));
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
    // Refusing the write leaves the text as typed, so the user can correct it in place.
    QCOMPARE(Cells(page).Cells(column, row), text);

    // Once the cell holds what the register takes, the range goes whole.
    m_prompter.clear();
    Cells(page).SetCells(column, row, fixed);
    Press(u"Button3"_s);
    QVERIFY2(m_prompter.shown.isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    // An operator takes five commands, a group two, and a goods item or a cliche line one.
    // Operators 2 to 6 therefore give 5 * 5 = 25 frames and groups 1 to 8 give 16.
    const int commands = page == 0 ? 5 : page == 2 ? 2 : 1;
    QCOMPARE(m_sim->rxFrames().size(), (to - from + 1) * commands);
}

void TestTarnTransfer::readPriceBeyondTheCell()
{
    // A register that holds a price no price cell can give.
    const QString state = QDir(m_sim->programDir()).filePath(u"register.state"_s);
    QFile file(state);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray noName(48, '0');
    // The last three numbers of an item are its barcode, price in kopecks and department, as the
    // cells checked below show: 5, 150 and 2 are read as 5, 1.50 and 2. The second price is one
    // beyond the largest that a price cell can give.
    file.write("kktsim-state 1\nitem 1 48 " + noName + " 5 150 2\nitem 2 48 " + noName +
               " 5 2147483648 2\n");
    // Closing writes the buffered text out, which must happen before the simulator opens the file.
    file.close();
    QVERIFY(StartSim({u"--state"_s, state}));
    Show(1, 1, 3);
    Scribble(1, 1, 3);
    Press(u"Button4"_s);
    QCOMPARE(
        m_prompter.texts(),
        QStringList{Advised(u"Внимание!\r\nОшибка (5) при чтении базы. Товар номер 2 !"_s, 5)});
    // Item 1 was read before the failure and stays in the grid.
    QCOMPARE((QStringList{Cells(1).Cells(3, 1), Cells(1).Cells(4, 1), Cells(1).Cells(5, 1)}),
             (QStringList{u"5"_s, u"1.50"_s, u"2"_s}));
    // Item 2 was answered, but its price cannot be shown, so none of its cells change, not even
    // name and barcode. Item 3 keeps its marks because reading stopped.
    for (int n = 2; n <= 3; ++n)
        for (int column = 1; column <= 5; ++column)
            QCOMPARE(Cells(1).Cells(column, n), u"?"_s);
}

void TestTarnTransfer::clearGoodsBase_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("message");
    // With the answer no, the question is the only message and nothing is sent.
    QTest::newRow("no") << QStringList() << false << 0 << QString();
    QTest::newRow("yes") << QStringList() << true << 1 << u"База успешно очищена!"_s;
    QTest::newRow("error status") << QStringList{u"--status"_s, u"7"_s} << true << 1
                                  << u"Внимание!\r\nОшибка очистки базы - 7!"_s;
}

void TestTarnTransfer::clearGoodsBase()
{
    QFETCH(QStringList, options);
    QFETCH(bool, answer);
    QFETCH(int, sent);
    QFETCH(QString, message);
    QVERIFY(StartSim(options));
    Show(1, 1, 3);
    FillRows(1, 1, 3);
    const QStringList before = Snapshot(Cells(1));
    // The answer has to be waiting before the press, because the question is asked and answered
    // within the click.
    m_prompter.confirmAnswers.enqueue(answer);

    Press(u"Button5"_s);
    QStringList texts{u"Внимание!\r\nВы действительно хотите очистить базу в ККТ!"_s};
    if (!message.isEmpty())
        texts.append(message);
    QCOMPARE(m_prompter.texts(), texts);
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Confirm);
    // Enter alone must not wipe the register's goods.
    QVERIFY(m_prompter.shown.first().defaultNo);
    // The last message is the result only if a command was sent. After a no, the last one is still
    // the question.
    if (sent) {
        QCOMPARE(m_prompter.shown.last().kind, options.isEmpty()
                                                   ? ScriptedPrompter::Kind::Information
                                                   : ScriptedPrompter::Kind::Error);
    }
    const QList<QByteArray> requests = m_sim->rxFrames();
    QCOMPARE(requests.size(), sent);
    // The test for sent keeps first() from being called on an empty list.
    if (sent)
        QCOMPARE(requests.first().at(6), kClear);
    // Clearing concerns the register's base alone. The rows in the grid stay, so they can be
    // written again.
    QCOMPARE(Snapshot(Cells(1)), before);
}

void TestTarnTransfer::pressesAndCloseDuringTransfer()
{
    QVERIFY(StartSim({}));
    Show(0, 1, 6);
    FillRows(0, 1, 6);
    QSignalSpy finished(m_frame.get(), &TFrameSetTarn::TransferFinished);
    bool transferringMeanwhile = false;
    // Events are processed between commands, so all of these land mid-transfer.
    QTimer::singleShot(0, m_frame.get(), [&] {
        // The timer fires only once events are processed, and that first happens inside the
        // transfer started below. The flag proves it, as otherwise the presses could have come
        // after the transfer and the test would show nothing.
        transferringMeanwhile = m_frame->IsTransferring();
        Press(u"Button3"_s);
        Press(u"Button4"_s);
        Press(u"Button5"_s);
        // Closing in mid-transfer must neither cut the transfer short nor make the frame unusable:
        // all 30 frames are expected, and a later press too has to work.
        m_frame->close();
    });

    Press(u"Button3"_s);
    QVERIFY(transferringMeanwhile);
    // Exactly one end is signalled, so none of the presses made meanwhile started a transfer of
    // its own, then or afterwards.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!m_frame->IsTransferring());
    // The press on Button5 must not even have asked its question.
    QVERIFY(m_prompter.shown.isEmpty());
    const QList<QByteArray> requests = m_sim->rxFrames();
    // Six operators with five fields each. Any other count would mean that a second transfer had
    // mixed in or that the close had stopped this one.
    QCOMPARE(requests.size(), 30);
    for (const QByteArray& request : requests)
        QCOMPARE(DecodeRequest(request).mode, 0);

    Press(u"Button4"_s); // once it has ended, a press works again
    QCOMPARE(finished.size(), 2);
    // The read adds its own 30 requests to the 30 of the write.
    QCOMPARE(m_sim->rxFrames().size(), 60);
}

// The frame is made of widgets, so this test needs the full application object and not the guiless
// one.
QTEST_MAIN(TestTarnTransfer)
#include "tst_tarntransfer.moc"
