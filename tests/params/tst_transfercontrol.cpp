// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping, continuing, following and verifying a long write of the parameter
// editor through its buttons, and the marks of cells the register does not yet
// hold, against the register emulator on a real pseudo-terminal.
#include "KktSimProcess.h"
#include "LatePress.h"
#include "ScriptedPrompter.h"
#include "common/ConnectionSettings.h"
#include "link/KktLink.h"
#include "link/SerialPortTransport.h"
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"
#include "ui/params/TFrameSetTarn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGoodsPage = 1;
// Counts the whole frame, checksum included. IntactRequest() looks for the end byte at 48 and the
// sum at 49 and 50, so a change of size moves those offsets too.
constexpr int kItemRequestBytes = 51;
// Used only for timing; the answers themselves are counted, not measured.
constexpr int kItemAnswerBytes = 46;
// Indexes both the grid and the array of TarnGridLayout::Columns(), so the two must keep the same
// column order.
constexpr int kPriceColumn = 4;
using Mark = StringGridModel::CellMark;

// The line time of one goods command at the baud, in milliseconds.
double CommandMs(int baud)
{
    // Ten bits go over the line for each byte: start, eight data bits, stop. The 97 bytes of
    // request and answer take 97 * 10 * 1000 / 9600 = 101 ms at 9600 baud and 8.4 ms at 115200.
    return (kItemRequestBytes + kItemAnswerBytes) * 10.0 * 1000.0 / baud;
}

// The item number is in bytes 9 and 10, low byte first: item 600 is 0x0258 and arrives as 0x58,
// 0x02. The casts to quint8 keep bytes from 0x80 up from being sign-extended. The request must
// have at least 11 bytes, as at() does not accept an index beyond the end.
int ItemNumber(const QByteArray& request)
{
    return quint8(request.at(9)) | quint8(request.at(10)) << 8;
}

// Tells a whole goods request from a cut or damaged one by its length, fixed bytes and checksum.
// The length is compared first because the other comparisons index up to byte 50 and rely on it.
bool IntactRequest(const QByteArray& request)
{
    if (request.size() != kItemRequestBytes || request.at(0) != 0x17 || request.at(1) != 0x02 ||
        request.at(6) != 'T' || request.at(48) != 0x19)
        return false;
    // The sum covers bytes 0 to 48, all but the checksum itself, and is sent low byte first. At
    // most it is 49 * 255 = 12495, so 16 bits hold it without wrapping.
    quint16 sum = 0;
    for (qsizetype i = 0; i < request.size() - 2; ++i)
        sum += quint8(request.at(i));
    return (sum & 0xFF) == quint8(request.at(49)) && (sum >> 8) == quint8(request.at(50));
}

} // namespace

// Each test chooses its own simulator options, so init() only prepares the process object and the
// test calls StartSim() before it touches the frame. Then it fills grid and range, clicks a button
// of the frame, and compares the requests the simulator received with the messages the prompter
// collected.
class TestTransferControl final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stopEndsBetweenCommandsAndContinueSendsTheRest_data();
    void stopEndsBetweenCommandsAndContinueSendsTheRest();
    void continuingIsOfferedOnlyForTheSameRange();
    void failureSaysWhatTheCodeMeansAndOffersToContinue_data();
    void failureSaysWhatTheCodeMeansAndOffersToContinue();
    void verifyAfterWrite_data();
    void verifyAfterWrite();
    void editedCellsAreMarkedUntilTheRegisterHoldsThem();

private:
    bool StartSim(const QStringList& options, int baud);
    void ShowGoods(int from, int to) const;
    void FillGoods(int from, int to) const;
    QPushButton* Button(const QString& name) const;
    QList<QByteArray> GoodsRequests() const;

    // One test object serves every test function, so what is left in here passes from one test to
    // the next unless init() clears it.
    ScriptedPrompter m_prompter;
    TStructSetting m_settings;
    // The declaration order matters: members are destroyed in reverse, so the frame goes before
    // the link it was given, the link before its transport, and the simulator last.
    std::unique_ptr<KktSimProcess> m_sim;
    std::unique_ptr<SerialPortTransport> m_transport;
    std::unique_ptr<KktLink> m_link;
    std::unique_ptr<TFrameSetTarn> m_frame;
};

void TestTransferControl::init()
{
    m_prompter.clear();
    // An answer left in the queue by an earlier test would be given to the first question of the
    // next one.
    m_prompter.confirmAnswers.clear();
    m_sim = std::make_unique<KktSimProcess>(QStringLiteral(KKT_BIN_DIR));
}

void TestTransferControl::cleanup()
{
    // Taken down against the order of StartSim(), users before what they use, and all of it before
    // the simulator at the other end of the port is stopped.
    m_frame.reset();
    m_link.reset();
    m_transport.reset();
    // A test that failed before the simulator ran has nothing to stop. If stopping fails, QVERIFY
    // leaves the function before the reset below, and the next init() replaces the object instead.
    if (m_sim && m_sim->isRunning())
        QVERIFY(m_sim->stop());
    m_sim.reset();
}

// Returns false instead of using QVERIFY, which would only leave this helper and let the test run
// on without a frame. Callers therefore wrap the call in QVERIFY themselves.
bool TestTransferControl::StartSim(const QStringList& options, int baud)
{
    // The same baud goes to the simulator here and into the port settings below, so that both ends
    // and CommandMs() reckon with one speed.
    if (!m_sim->start(options + QStringList{u"--baud"_s, QString::number(baud)})) {
        qWarning("%s", qPrintable(m_sim->errorString()));
        return false;
    }
    // The port's name is asked for after the start, and the settings are complete before the frame
    // is constructed with them.
    m_settings.Port.Name = m_sim->comName();
    m_settings.Port.Speed = baud;
    m_settings.Port.TimeOut = 1000;
    m_transport = std::make_unique<SerialPortTransport>(m_sim->programDir());
    m_link = std::make_unique<KktLink>(*m_transport);
    m_frame = std::make_unique<TFrameSetTarn>(m_prompter, *m_link, m_settings);
    m_frame->InitGrids();
    // A child widget counts as visible only while its window is shown, and the tests check
    // isVisible() of the stop button and the progress bar.
    m_frame->show();
    return true;
}

void TestTransferControl::ShowGoods(int from, int to) const
{
    m_frame->findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(kGoodsPage);
    m_frame->findChild<QLineEdit*>(u"Edit3"_s)->setText(QString::number(from));
    m_frame->findChild<QLineEdit*>(u"Edit4"_s)->setText(QString::number(to));
}

// Gives each row its own name and code, so that a row sent in place of another would carry other
// data. Row 7 becomes "Товар 7", 4600000000007, 12.5 and 7; row 600 gets 600 % 100 = 0 in column
// 5. SetCells() takes the column first and, unlike an edit through setData(), leaves the cells
// unmarked.
void TestTransferControl::FillGoods(int from, int to) const
{
    StringGridModel& goods = m_frame->GoodsModel();
    for (int row = from; row <= to; ++row) {
        goods.SetCells(1, row, u"Товар %1"_s.arg(row));
        goods.SetCells(3, row, QString::number(4600000000000LL + row));
        goods.SetCells(kPriceColumn, row, u"12.5"_s);
        goods.SetCells(5, row, QString::number(row % 100));
    }
}

// The name must be that of a button in the frame: for an unknown one findChild() gives null, and
// callers use the result directly.
QPushButton* TestTransferControl::Button(const QString& name) const
{
    return m_frame->findChild<QPushButton*>(name);
}

// Holds all requests since the simulator started, in order, over every press of a button. Indexes
// and sizes in the tests are therefore cumulative: at(4) is the fifth request, whichever press
// sent it.
QList<QByteArray> TestTransferControl::GoodsRequests() const
{
    return m_sim->rxFrames();
}

void TestTransferControl::stopEndsBetweenCommandsAndContinueSendsTheRest_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("thenContinue"); // a minute's line time at 9600: once is enough
    QTest::addColumn<bool>("inEditor");     // Escape in an open cell editor
    QTest::newRow("Прервать at 9600 baud") << 9600 << false << false << false;
    QTest::newRow("Escape at 9600 baud") << 9600 << true << false << false;
    QTest::newRow("Escape in a cell editor at 9600 baud") << 9600 << true << false << true;
    // All 600 commands need about 5 s of line time at this speed, so only this row goes on to the
    // end.
    QTest::newRow("Прервать at 115200 baud, continued") << 115200 << false << true << false;
}

// Starts a write of 600 items, stops it some twenty commands in, and checks that the stop came
// quickly but cut no command. One row then presses the same button again and expects the remaining
// items, none of them twice.
void TestTransferControl::stopEndsBetweenCommandsAndContinueSendsTheRest()
{
    QFETCH(int, baud);
    QFETCH(bool, escape);
    constexpr int items = 600;
    QVERIFY(StartSim({}, baud));
    ShowGoods(1, items);
    FillGoods(1, items);
    if (escape) {
        // Only an active window has a focus widget, and the Escape key below is sent to
        // QApplication::focusWidget().
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        auto* view = m_frame->findChild<QAbstractItemView*>(u"SGBase"_s);
        view->setFocus();
        QFETCH(bool, inEditor);
        if (inEditor) {
            // Row 601 lies just past the written range, so the open editor belongs to a cell the
            // transfer does not send. index() takes the row first, SetCells() the column.
            const QModelIndex outOfRange = m_frame->GoodsModel().index(items + 1, 1);
            view->setCurrentIndex(outOfRange);
            view->edit(outOfRange);
            QVERIFY(view->indexWidget(outOfRange));
            view->indexWidget(outOfRange)->setFocus();
            // Focus may arrive only after events are processed, hence the waiting form.
            QTRY_VERIFY(view->indexWidget(outOfRange)->hasFocus());
        }
    }

    // The press arrives while a command waits for its answer, as the user's does.
    QString positionMeanwhile;
    // The state is only recorded during the press and checked after the transfer: a QVERIFY inside
    // the lambda would leave the lambda, not the test.
    bool stopShownMeanwhile = false;
    // Must be set up before the click, which comes back only when the transfer has ended. The half
    // in 20.5 aims at the middle of a command: about 2071 ms at 9600 baud, 172 ms at 115200.
    LatePress press(*m_frame, std::chrono::milliseconds(qint64(CommandMs(baud) * 20.5)), [&] {
        positionMeanwhile = m_frame->findChild<QLabel*>(u"LabelPosition"_s)->text();
        stopShownMeanwhile = Button(u"ButtonStop"_s)->isVisible();
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            Button(u"ButtonStop"_s)->click();
    });
    Button(u"Button3"_s)->click();
    const double reactionMs = press.MsSinceAsked();

    // Ended within one command (the one under way) of the press; the machine's
    // scheduling gets a second command's time as slack. A command takes its line
    // time, or longer where the build itself is slow (the sanitizers): the
    // commands before the press tell how long.
    const int sentBeforeStop = int(GoodsRequests().size());
    const double pressAtMs = CommandMs(baud) * 20.5;
    // The last request is the one under way at the press, hence the minus one, and max() keeps the
    // divisor from zero. With 21 requests at 9600 baud a command took 2071 / 20 = 104 ms; with
    // only 11 it took 207 ms, and the limit below grows with it.
    const double commandMs = std::max(CommandMs(baud), pressAtMs / std::max(1, sentBeforeStop - 1));
    // A negative figure is no time since the press, yet it would pass the upper limit that
    // follows.
    QVERIFY(reactionMs >= 0);
    // The fixed 20 ms matter at 115200 baud, where two commands last only about 17 ms.
    QVERIFY2(reactionMs <= 2 * commandMs + 20,
             qPrintable(u"%1 ms, a command %2 ms"_s.arg(reactionMs).arg(commandMs)));
    QVERIFY(stopShownMeanwhile);
    // The pattern demands the time left as well, so a position without an estimate, such as "0 из
    // 600", fails.
    QVERIFY2(QRegularExpression(u"^\\d+ из 600, осталось \\d+:\\d\\d$"_s)
                 .match(positionMeanwhile)
                 .hasMatch(),
             qPrintable(positionMeanwhile));

    // Every request whole and answered: none was cut.
    const QList<QByteArray> sent = GoodsRequests();
    const int done = int(sent.size());
    QVERIFY2(done > 0 && done < items, qPrintable(QString::number(done)));
    // As many answers as requests means the stop waited for the answer to the last command.
    QCOMPARE(m_sim->txFrames().size(), sent.size());
    for (int i = 0; i < done; ++i) {
        QVERIFY(IntactRequest(sent[i]));
        QCOMPARE(ItemNumber(sent[i]), i + 1);
    }
    for (const QString& line : m_sim->traceLines())
        QVERIFY2(!line.startsWith(u"--"_s), qPrintable(line));
    // The number in the message must equal the requests received: the command under way at the
    // press was finished and counts as written.
    QCOMPARE(m_prompter.texts(), QStringList{u"Прервано: записано %1 из 600"_s.arg(done)});
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Information);
    QVERIFY(!Button(u"ButtonStop"_s)->isVisible());
    QVERIFY(!m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s)->isVisible());

    // The same button again: continue from the first item not written.
    QFETCH(bool, thenContinue);
    if (!thenContinue)
        return;
    // Drops the message of the stop, so that the question is the only text below. The answer has
    // to be queued before the click, since the question comes up during it.
    m_prompter.clear();
    m_prompter.confirmAnswers.enqueue(true);
    Button(u"Button3"_s)->click();
    QCOMPARE(m_prompter.texts(), QStringList{u"Продолжить с %1?"_s.arg(done + 1)});
    const QList<QByteArray> all = GoodsRequests();
    // The list spans both presses: 600 in all means that, after 21 items for example, just 579
    // more were sent.
    QCOMPARE(all.size(), items);
    for (int i = done; i < items; ++i)
        QCOMPARE(ItemNumber(all[i]), i + 1);
}

// Leaves a write unfinished at item 4, then presses for a read of the same range and for a write
// of another one. No answer is queued, and in both cases the single message must be the refusal,
// not a question.
void TestTransferControl::continuingIsOfferedOnlyForTheSameRange()
{
    // From the fourth request on every command is refused.
    QVERIFY(StartSim({u"--status"_s, u"7"_s, u"--status-from"_s, u"4"_s}, 115200));
    ShowGoods(1, 6);
    FillGoods(1, 6);
    Button(u"Button3"_s)->click(); // items 1 to 3 written, 4 refused
    QCOMPARE(m_prompter.shown.size(), 1);

    // Reading the same range is not writing it: no offer, from its start.
    m_prompter.clear();
    Button(u"Button4"_s)->click();
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    QCOMPARE(ItemNumber(GoodsRequests().last()), 1);

    // Another range: no offer either.
    ShowGoods(2, 6);
    m_prompter.clear();
    Button(u"Button3"_s)->click();
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    QCOMPARE(ItemNumber(GoodsRequests().last()), 2);
    // Four requests from the first write, then one each from the read and the second write, both
    // refused at their first command.
    QCOMPARE(GoodsRequests().size(), 6);
}

void TestTransferControl::failureSaysWhatTheCodeMeansAndOffersToContinue_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("firstItem");
    QTest::newRow("continued") << true << 4;
    QTest::newRow("started again") << false << 1;
}

// The register refuses from its fourth request on, so the first press ends at item 4. The second
// press asks whether to go on, and the answer decides between item 4 and item 1.
void TestTransferControl::failureSaysWhatTheCodeMeansAndOffersToContinue()
{
    QFETCH(bool, accept);
    QFETCH(int, firstItem);
    QVERIFY(StartSim({u"--status"_s, u"7"_s, u"--status-from"_s, u"4"_s}, 115200));
    ShowGoods(1, 6);
    FillGoods(1, 6);
    Button(u"Button3"_s)->click();
    QCOMPARE(m_prompter.texts(),
             QStringList{u"Внимание!\r\nОшибка (7) при записи базы. Товар номер 4 !\r\n"
                         u"ККТ отказала с кодом 7: смотрите коды ошибок в описании ККТ."_s});
    // A refusal with code 7 is not repeated: three items went through, the fourth was sent once.
    QCOMPARE(GoodsRequests().size(), 4);

    m_prompter.clear();
    m_prompter.confirmAnswers.enqueue(accept);
    Button(u"Button3"_s)->click();
    // value(0) gives an empty string when nothing was shown, so the comparison fails cleanly. A
    // second text follows the question, as the new run is refused too.
    QCOMPARE(m_prompter.texts().value(0), u"Продолжить с 4?"_s);
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Confirm);
    // Index 4 is the first request of the second press, after the four of the first.
    QCOMPARE(ItemNumber(GoodsRequests().at(4)), firstItem);
    QCOMPARE(GoodsRequests().size(), 5); // refused again at once
}

void TestTransferControl::verifyAfterWrite_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("requests");

    QTest::newRow("off: a write says nothing") << QStringList() << false << QStringList() << 5;
    QTest::newRow("clean round trip")
        << QStringList() << true << QStringList{u"Записано и проверено: 5"_s} << 10;
    QTest::newRow("off: a wrong price goes unnoticed")
        << QStringList{u"--wrong-price"_s, u"4"_s} << false << QStringList() << 5;
    // The grid holds 12.5, but the message shows both prices with two decimals. The heading comes
    // from the layout, so renaming the column does not break this row.
    QTest::newRow("one price stored wrong")
        << QStringList{u"--wrong-price"_s, u"4"_s} << true
        << QStringList{u"Прочитано не то, что записано (1):\r\n"
                       u"Предмет расчета, строка 4, %1: записано \"12.50\", прочитано \"12.51\""_s
                           .arg(TarnGridLayout::Columns(TarnGrid::Goods)[kPriceColumn].Heading)}
        << 10;
}

// Fills rows 1 to 7 but writes only 2 to 6: the rows on either side show that nothing outside the
// range is marked. Five requests are the write alone, ten the write and its reading back.
void TestTransferControl::verifyAfterWrite()
{
    QFETCH(QStringList, simOptions);
    QFETCH(bool, verify);
    QFETCH(QStringList, messages);
    QFETCH(int, requests);
    QVERIFY(StartSim(simOptions, 115200));
    ShowGoods(2, 6);
    FillGoods(1, 7);
    auto* box = m_frame->findChild<QCheckBox*>(u"CheckVerify"_s);
    // The ampersand is part of the text: Qt makes the letter after it the box's shortcut key.
    QCOMPARE(box->text(), u"Проверить после зап&иси"_s);
    QVERIFY(!box->isChecked()); // off unless asked for
    box->setChecked(verify);

    Button(u"Button3"_s)->click();
    QCOMPARE(m_prompter.texts(), messages);
    QCOMPARE(GoodsRequests().size(), requests);
    // Does not run for rows with five requests. Otherwise index 5 must ask for item 2 and index 9
    // for item 6, the same range in the same order.
    for (int i = 5; i < requests; ++i) {
        QCOMPARE(quint8(GoodsRequests().at(i).at(8)), quint8(1)); // read back
        QCOMPARE(ItemNumber(GoodsRequests().at(i)), i - 5 + 2);
    }
    // Only the differing cell is marked, and the grid keeps what was written.
    const StringGridModel& goods = m_frame->GoodsModel();
    // Only the message with 12.51 announces a difference; the clean round trip has a message as
    // well, so an empty list alone would not decide it.
    const bool wrong = !messages.isEmpty() && messages.first().contains(u"12.51"_s);
    for (int row = 1; row <= 7; ++row)
        for (int column = 1; column <= 5; ++column)
            QCOMPARE(goods.Mark(column, row),
                     wrong && row == 4 && column == kPriceColumn ? Mark::Differs : Mark::None);
    QCOMPARE(goods.Cells(kPriceColumn, 4), u"12.5"_s);
}

void TestTransferControl::editedCellsAreMarkedUntilTheRegisterHoldsThem()
{
    QVERIFY(StartSim({}, 115200));
    StringGridModel& goods = m_frame->GoodsModel();
    ShowGoods(2, 3);
    FillGoods(1, 4); // set by the program, not the user: unmarked
    QCOMPARE(goods.Mark(1, 2), Mark::None);

    // setData() with EditRole is the way a view stores what the user typed, and it marks the cell,
    // which SetCells() does not.
    const auto edit = [&](int column, int row, const QString& text) {
        return goods.setData(goods.index(row, column), text, Qt::EditRole);
    };
    QVERIFY(edit(1, 2, u"Чай"_s));
    QVERIFY(edit(3, 4, u"46"_s));
    // FillGoods() already put 3 % 100 = 3 here, so both edits store equal text and must still be
    // accepted.
    QVERIFY(edit(5, 3, u"3"_s) && edit(5, 3, u"3"_s));
    QCOMPARE(goods.Mark(1, 2), Mark::Changed);
    QCOMPARE(goods.Mark(3, 4), Mark::Changed);
    // Row 2, column 1 is the cell of Mark(1, 2) above, now read through the model's role as a view
    // would.
    QCOMPARE(goods.index(2, 1).data(StringGridModel::MarkRole).toInt(), int(Mark::Changed));
    QCOMPARE(goods.Mark(2, 2), Mark::None);

    // Written: rows 2 and 3 are in the register now; row 4 is not.
    Button(u"Button3"_s)->click();
    QVERIFY(m_prompter.shown.isEmpty());
    QCOMPARE(goods.Mark(1, 2), Mark::None);
    QCOMPARE(goods.Mark(5, 3), Mark::None);
    QCOMPARE(goods.Mark(3, 4), Mark::Changed);

    // Edited again, then read: the register's text replaces the mark too.
    QVERIFY(edit(1, 2, u"Кофе"_s));
    QCOMPARE(goods.Mark(1, 2), Mark::Changed);
    Button(u"Button4"_s)->click();
    QCOMPARE(goods.Mark(1, 2), Mark::None);
    // The register gives back in capitals the name written before, and "Кофе", which was never
    // sent, is gone.
    QCOMPARE(goods.Cells(1, 2), u"ЧАЙ"_s);

    // A goods file load marks the cells it changed and only those.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"goods.dbtarn"_s);
    // Each press of the save or load button takes one file name from this queue, so the name is
    // queued again before the load.
    m_prompter.fileNames.enqueue(file);
    Button(u"Button1"_s)->click(); // saved as the grid stands
    // Changes one cell without marking it. The load then finds a single cell that differs from the
    // file, and only that one may gain a mark.
    goods.SetCells(1, 3, u"Другое"_s);
    m_prompter.fileNames.enqueue(file);
    Button(u"Button2"_s)->click();
    QCOMPARE(goods.Mark(1, 3), Mark::Changed);
    QCOMPARE(goods.Mark(1, 2), Mark::None);
    QCOMPARE(goods.Mark(3, 4), Mark::Changed); // still not written
}

QTEST_MAIN(TestTransferControl)
#include "tst_transfercontrol.moc"
