// SPDX-License-Identifier: GPL-3.0-or-later
// What both frames' and kktctl's transfers share in the core: the session's
// steps, the position with the time left, the messages of a stop and of a
// verify, continuing where a run left off, and the count of rows done.
#include "ScriptedPrompter.h"
#include "link/KktPortError.h"
#include "params/StringGridModel.h"
#include "params/TransferMessages.h"
#include "params/TransferReport.h"
#include "params/TransferResume.h"
#include "params/TransferSection.h"
#include "params/TransferSession.h"
#include "params/TransferTracker.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A section whose rows go through unless one is set to fail, and which says
// which of its steps the session called.
class ScriptedSection final : public TransferSection
{
public:
    // Returned by WriteRefusal() as it stands; while empty, a write is allowed.
    std::optional<Refusal> refusal;
    std::optional<int> failingRow; // its command fails with result 7
    // Returned by Verify() unchanged, so a test sets the differences or the read failure in
    // advance.
    TransferVerification verification;
    // Mutable because WriteRefusal() is const and yet has to record its step.
    mutable QStringList steps;

    TransferTracker& Tracker() override { return m_tracker; }
    std::optional<Refusal> WriteRefusal(int from, int to) const override
    {
        steps << u"check %1-%2"_s.arg(from).arg(to);
        return refusal;
    }
    std::optional<TransferFailure> Run(KktMode mode, int first, int last) override
    {
        steps << u"%1 %2-%3"_s.arg(mode == KktMode::Write ? u"write"_s : u"read"_s)
                     .arg(first)
                     .arg(last);
        // Each row counts as one command here, so both totals are equal: 8 and 8 for rows 3 to 10.
        m_tracker.Begin(last - first + 1, last - first + 1);
        for (int row = first; row <= last; ++row) {
            // An empty optional equals no row, so without a failing row the loop runs through. The
            // return comes before Advance(), so the failing row is not counted: failing at 5 in 3
            // to 10 leaves two rows done.
            if (row == failingRow)
                return TransferFailure{7, row};
            m_tracker.Advance(1, true);
        }
        return std::nullopt;
    }
    TransferVerification Verify(int from, int to) override
    {
        steps << u"verify %1-%2"_s.arg(from).arg(to);
        // A new Begin() sets the count back to zero. With a read failure set the loop does not run
        // at all, and the count stays there.
        m_tracker.Begin(to - from + 1, to - from + 1);
        for (int row = from; row <= to && !verification.ReadFailure; ++row)
            m_tracker.Advance(1, true);
        return verification;
    }
    QString FailureMessage(KktMode mode, const TransferFailure& failure) const override
    {
        // Names the mode, so a test can tell a failed write from a failed reading back.
        return u"%1 failed at %2"_s.arg(mode == KktMode::Write ? u"write"_s : u"read"_s)
            .arg(failure.GridRow);
    }

private:
    TransferTracker m_tracker;
};

} // namespace

// Needs neither a frame nor a simulator: messages, resume and tracker are called directly, and the
// session runs against ScriptedSection. Most tests take their cases from the _data() slot of the
// same name.
class TestTransferReport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void position_data();
    void position();
    void stopped_data();
    void stopped();
    void differencesListTwentyAtMost_data();
    void differencesListTwentyAtMost();
    void endOfARunShownOnce_data();
    void endOfARunShownOnce();
    void verificationShownAndMarked_data();
    void verificationShownAndMarked();
    void continuingIsOfferedOnceForTheSameRange_data();
    void continuingIsOfferedOnceForTheSameRange();
    void trackerCountsRowsAndEstimatesTheTimeLeft();
    void sessionRunsItsSteps_data();
    void sessionRunsItsSteps();
    void sessionContinuesWhereARunLeftOff();
};

void TestTransferReport::position_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<qint64>("msLeft");
    QTest::addColumn<QString>("text");
    // A negative time means there is no estimate yet, and the part after the comma is left out.
    QTest::newRow("not yet known") << 0 << 600 << qint64(-1) << u"0 из 600"_s;
    QTest::newRow("nothing left") << 7 << 7 << qint64(0) << u"7 из 7, осталось 0:00"_s;
    // Time left is rounded up to whole seconds, so 0:00 appears only when nothing is left.
    QTest::newRow("a part of a second counts as one")
        << 3 << 7 << qint64(1) << u"3 из 7, осталось 0:01"_s;
    // 65000 ms are exactly 65 s and must stay 1:05; rounding up may not add a second here.
    QTest::newRow("whole seconds stay")
        << 12 << 600 << qint64(65000) << u"12 из 600, осталось 1:05"_s;
    // 3723.5 s round up to 3724 s, that is 62 * 60 + 4. Minutes run on past 59, there is no field
    // for hours.
    QTest::newRow("over an hour in minutes")
        << 1 << 6000 << qint64(3'723'500) << u"1 из 6000, осталось 62:04"_s;
}

void TestTransferReport::position()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(qint64, msLeft);
    QFETCH(QString, text);
    QCOMPARE(TransferMessages::Position({done, total, msLeft}), text);
}

void TestTransferReport::stopped_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("text");
    QTest::newRow("write") << true << u"Прервано: записано 3 из 7"_s;
    QTest::newRow("read") << false << u"Прервано: прочитано 3 из 7"_s;
}

void TestTransferReport::stopped()
{
    QFETCH(bool, write);
    QFETCH(QString, text);
    QCOMPARE(TransferMessages::Stopped(write ? KktMode::Write : KktMode::Read, 3, 7), text);
}

// The line count includes the heading. Up to twenty differences are listed in full, 20 giving 21
// lines; beyond that one closing line counts the rest. So 21 and 100 both give 1 + 20 + 1 = 22
// lines, with 1 and 80 left over.
void TestTransferReport::differencesListTwentyAtMost_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("last");
    QTest::newRow("one") << 1 << 2
                         << u"Клише, строка 1, Наименование: записано \"w1\", прочитано \"r1\""_s;
    QTest::newRow("twenty")
        << 20 << 21 << u"Клише, строка 20, Наименование: записано \"w20\", прочитано \"r20\""_s;
    QTest::newRow("twenty-one") << 21 << 22 << u"… и ещё 1"_s;
    QTest::newRow("hundred") << 100 << 22 << u"… и ещё 80"_s;
}

void TestTransferReport::differencesListTwentyAtMost()
{
    QFETCH(int, count);
    QFETCH(int, lines);
    QFETCH(QString, last);
    std::vector<TransferVerification::Difference> differences;
    // The row number is in both values, so the last line shows which difference was listed last.
    for (int row = 1; row <= count; ++row)
        differences.push_back({row, 1, u"w%1"_s.arg(row), u"r%1"_s.arg(row)});
    // Any column but 1 gets an empty name, so a wrong column number would show in the expected
    // text.
    const QString text = TransferMessages::Differences(u"Клише"_s, differences, [](int column) {
        return column == 1 ? u"Наименование"_s : QString();
    });
    const QStringList split = text.split(u"\r\n"_s);
    // The heading gives the number of all differences, not of those listed: 100 even where only
    // twenty follow.
    QCOMPARE(split.first(), u"Прочитано не то, что записано (%1):"_s.arg(count));
    QCOMPARE(split.size(), lines);
    QCOMPARE(split.last(), last);
}

void TestTransferReport::endOfARunShownOnce_data()
{
    QTest::addColumn<TransferFailure>("failure");
    QTest::addColumn<bool>("write");
    QTest::addColumn<ScriptedPrompter::Kind>("kind");
    QTest::addColumn<QString>("text");
    const QString failed = u"Внимание!\r\nОшибка (7) при записи базы. Товар номер 4 !"_s;
    // The third field marks a stop by the user. The result is then Done and the row, 4, is the one
    // not started; the message counts the three before it.
    QTest::newRow("write stopped")
        << TransferFailure{KktResult::Done, 4, true} << true << ScriptedPrompter::Kind::Information
        << u"Прервано: записано 3 из 7"_s;
    QTest::newRow("read stopped") << TransferFailure{KktResult::Done, 4, true} << false
                                  << ScriptedPrompter::Kind::Information
                                  << u"Прервано: прочитано 3 из 7"_s;
    QTest::newRow("refused by the register")
        << TransferFailure{7, 4} << true << ScriptedPrompter::Kind::Error
        << failed + u"\r\nККТ отказала с кодом 7: смотрите коды ошибок в описании ККТ."_s;
    // The caller's text speaks of writing although this is a read: it is passed on as given, and
    // only the advice after it depends on the code.
    QTest::newRow("busy")
        << TransferFailure{21, 4} << false << ScriptedPrompter::Kind::Error
        << failed + u"\r\nККТ оставалась занятой после десяти попыток: подождите и повторите."_s;
}

// The message of a failure is the caller's; the box, the rows and the advice are
// the report's.
void TestTransferReport::endOfARunShownOnce()
{
    QFETCH(TransferFailure, failure);
    QFETCH(bool, write);
    QFETCH(ScriptedPrompter::Kind, kind);
    QFETCH(QString, text);
    ScriptedPrompter prompter;
    // The 3 and 7 are rows done and rows in all. They appear only in the message of a stop; for a
    // failure the given text and the advice are shown.
    TransferReport::Failure(prompter, failure, write ? KktMode::Write : KktMode::Read, 3, 7,
                            u"Внимание!\r\nОшибка (7) при записи базы. Товар номер 4 !"_s,
                            KktPortError{});
    QCOMPARE(prompter.texts(), QStringList{text});
    QCOMPARE(prompter.shown.first().kind, kind);
}

// No difference gives an information box with the number of rows checked, any difference an error
// box whose first line counts them.
void TestTransferReport::verificationShownAndMarked_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<ScriptedPrompter::Kind>("kind");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("none") << 0 << ScriptedPrompter::Kind::Information
                          << u"Записано и проверено: 7"_s;
    QTest::newRow("two") << 2 << ScriptedPrompter::Kind::Error
                         << u"Прочитано не то, что записано (2):"_s;
}

void TestTransferReport::verificationShownAndMarked()
{
    QFETCH(int, count);
    QFETCH(ScriptedPrompter::Kind, kind);
    QFETCH(QString, firstLine);
    std::vector<TransferVerification::Difference> differences;
    // Differences fall on rows 2 and 4, so the unmarked rows between them reveal a mark set one
    // row off.
    for (int row = 1; row <= count; ++row)
        differences.push_back({row * 2, 1, u"w"_s, u"r"_s});
    StringGridModel cells(3, 8);
    ScriptedPrompter prompter;
    TransferReport::Verification(prompter, differences, 7, cells, u"Клише"_s,
                                 [](int) { return u"Наименование"_s; });
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown.first().kind, kind);
    QCOMPARE(prompter.texts().first().split(u"\r\n"_s).first(), firstLine);
    // Exactly the cells that differ are marked.
    for (int row = 0; row < cells.RowCount(); ++row) {
        for (int column = 0; column < cells.ColCount(); ++column) {
            // With count 2 this holds for rows 2 and 4 in column 1; with count 0 no row meets both
            // limits, so nothing may be marked.
            const bool differs = column == 1 && row % 2 == 0 && row >= 2 && row <= 2 * count;
            QCOMPARE(cells.Mark(column, row) == StringGridModel::CellMark::Differs, differs);
        }
    }
}

void TestTransferReport::continuingIsOfferedOnceForTheSameRange_data()
{
    using Range = TransferResume::Range;
    QTest::addColumn<int>("next");
    QTest::addColumn<Range>("asked"); // the range of the next press
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("offered");

    // The range left unfinished, the same one the test remembers. The rows below change one field
    // at a time: the mode, the tab, the end.
    const Range left{1, KktMode::Write, 1, 600};
    // Rows 1 to 400 are done, so 401 is the first still missing: a yes starts there, a no at row
    // 1.
    QTest::newRow("same range, continued") << 401 << left << true << 401 << true;
    QTest::newRow("same range, started again") << 401 << left << false << 1 << true;
    QTest::newRow("a read is not the write")
        << 401 << Range{1, KktMode::Read, 1, 600} << true << 1 << false;
    QTest::newRow("another tab") << 401 << Range{2, KktMode::Write, 1, 600} << true << 1 << false;
    QTest::newRow("another end") << 401 << Range{1, KktMode::Write, 1, 599} << true << 1 << false;
    // The next row is the range's own start, so going on and starting again would be the same and
    // no question is due.
    QTest::newRow("failed at the first row: nothing to skip") << 1 << left << true << 1 << false;
}

// Remember() stores the unfinished range and its next row; FirstRow() then gives the row to start
// at and asks only if the range matches and there is something to skip.
void TestTransferReport::continuingIsOfferedOnceForTheSameRange()
{
    QFETCH(int, next);
    QFETCH(TransferResume::Range, asked);
    QFETCH(bool, answer);
    QFETCH(int, first);
    QFETCH(bool, offered);
    ScriptedPrompter prompter;
    TransferResume resume;
    resume.Remember({1, KktMode::Write, 1, 600}, next);
    // Queued for every case, though without an offer nobody takes it.
    prompter.confirmAnswers.enqueue(answer);
    QCOMPARE(resume.FirstRow(asked, prompter), first);
    QCOMPARE(prompter.texts(),
             offered ? QStringList{u"Продолжить с %1?"_s.arg(next)} : QStringList());
    // Asked once: the next press starts from the range's start without a word.
    prompter.clear();
    // Checked only after an offer: whether a call without a question also uses up the remembered
    // run is left open here.
    if (offered)
        QCOMPARE(resume.FirstRow(asked, prompter), asked.From);
    QVERIFY(prompter.shown.isEmpty());

    // A run that went through leaves nothing to offer.
    resume.Remember(asked, asked.From + 1);
    resume.Forget();
    QCOMPARE(resume.FirstRow(asked, prompter), asked.From);
    QVERIFY(prompter.shown.isEmpty());
}

void TestTransferReport::trackerCountsRowsAndEstimatesTheTimeLeft()
{
    TransferTracker tracker;
    QList<TransferTracker::Position> reported;
    tracker.SetPositionReport(
        [&reported](const TransferTracker::Position& position) { reported.append(position); });
    // The rows need not have equally many commands: progress in rows and the estimate from
    // commands are kept apart.
    tracker.Begin(2, 5); // two rows: three commands, then two
    // Counts a command but no finished row; the second argument tells whether a row ended with it.
    tracker.Advance(1, false);
    QTest::qSleep(20); // the commands take their time
    tracker.Advance(2, true);
    QCOMPARE(tracker.RowsDone(), 1);
    tracker.Advance(2, true);
    QCOMPARE(tracker.RowsDone(), 2);
    // Begin() and three advances make four calls but only three reports, one for each count of
    // rows: 0, 1 and 2.
    QCOMPARE(reported.size(), 3);
    QCOMPARE(reported.at(0).RowsDone, 0);
    QCOMPARE(reported.at(1).RowsDone, 1);
    QCOMPARE(reported.at(2).RowsDone, 2);
    for (const TransferTracker::Position& position : reported)
        QCOMPARE(position.RowsTotal, 2);
    // Three of five commands took 20 ms or more: the two left, two thirds of it.
    QVERIFY2(reported.at(1).MsLeft >= 13, qPrintable(QString::number(reported.at(1).MsLeft)));
    QCOMPARE(reported.at(2).MsLeft, 0);

    // A stop holds until the transfer ends: a run begun after it stops too.
    QVERIFY(!tracker.StopRequested());
    tracker.RequestStop();
    tracker.Begin(1, 1);
    QVERIFY(tracker.StopRequested());
    // Begin() resets the count of rows but not the stop.
    QCOMPARE(tracker.RowsDone(), 0);
}

// The range is 3 to 10 throughout, eight rows. The steps column lists the calls a session makes of
// its section, in order, so a missing or extra step fails as well as a wrong one.
void TestTransferReport::sessionRunsItsSteps_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("failingRow"); // 0: none
    QTest::addColumn<bool>("readBackFails");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("rowsDone");
    QTest::addColumn<QString>("failureMessage");
    QTest::addColumn<bool>("verified");

    QTest::newRow("write") << true << false << false << 0 << false
                           << QStringList{u"check 3-10"_s, u"write 3-10"_s} << 8 << QString()
                           << false;
    QTest::newRow("write and verify")
        << true << true << false << 0 << false
        << QStringList{u"check 3-10"_s, u"write 3-10"_s, u"verify 3-10"_s} << 8 << QString()
        << true;
    QTest::newRow("refused: nothing goes")
        << true << true << true << 0 << false << QStringList{u"check 3-10"_s} << 0 << QString()
        << false;
    // Rows 3 and 4 went through before row 5 failed, hence two done. A failed write is not
    // verified.
    QTest::newRow("failed: no verify")
        << true << true << false << 5 << false << QStringList{u"check 3-10"_s, u"write 3-10"_s} << 2
        << u"write failed at 5"_s << false;
    // The refusal is set here as well, yet a read does not ask for it and goes through.
    QTest::newRow("read: no check, no verify")
        << false << true << true << 0 << false << QStringList{u"read 3-10"_s} << 8 << QString()
        << false;
    // The write had done all eight rows, but reading back counts anew and fails at once, so zero
    // remain in the outcome.
    QTest::newRow("reading back failed")
        << true << true << false << 0 << true
        << QStringList{u"check 3-10"_s, u"write 3-10"_s, u"verify 3-10"_s} << 0
        << u"read failed at 3"_s << false;
}

// Sets up the section from the data row, runs one session with a function that notes each run
// shown, and compares every field of the outcome.
void TestTransferReport::sessionRunsItsSteps()
{
    QFETCH(bool, write);
    QFETCH(bool, verify);
    QFETCH(bool, refused);
    QFETCH(int, failingRow);
    QFETCH(bool, readBackFails);
    QFETCH(QStringList, steps);
    QFETCH(int, rowsDone);
    QFETCH(QString, failureMessage);
    QFETCH(bool, verified);

    ScriptedSection section;
    if (refused)
        section.refusal = TransferSection::Refusal{2, 4, u"refused"_s};
    if (failingRow)
        section.failingRow = failingRow;
    if (readBackFails)
        section.verification.ReadFailure = TransferFailure{7, 3};
    // Set in every case, even without a verify or with a failed one, so the outcome must hold
    // differences only where reading back went through.
    section.verification.Differences = {{4, 1, u"w"_s, u"r"_s}};
    QList<int> shown; // rows before and rows total of each run shown
    TransferSession session([&shown](TransferTracker&, int rowsBefore, int rowsTotal) {
        shown << rowsBefore << rowsTotal;
    });
    const KktMode mode = write ? KktMode::Write : KktMode::Read;
    const TransferOutcome outcome = session.Run(section, {1, mode, 3, 10}, verify);

    QCOMPARE(section.steps, steps);
    // The refusal is only consulted for a write.
    QCOMPARE(outcome.Refusal.has_value(), refused && write);
    QCOMPARE(outcome.Failure.has_value(), failingRow != 0 || readBackFails);
    QCOMPARE(outcome.Succeeded(), !outcome.Refusal && failingRow == 0 && !readBackFails);
    QCOMPARE(outcome.RowsDone, rowsDone);
    // The total is the size of the range even if the run was refused or broke off.
    QCOMPARE(outcome.RowsTotal, 8);
    QCOMPARE(outcome.FailureMessage, failureMessage);
    QCOMPARE(outcome.Differences.has_value(), verified);
    // The failure belongs to the reading back, so the outcome names that mode although a write was
    // asked for.
    if (readBackFails)
        QCOMPARE(outcome.Mode, KktMode::Read);
    // A run is shown before its first command, and so is its verify.
    const int runsShown = int(section.steps.size()) - (write ? 1 : 0);
    // Two numbers are noted for each run shown. The check of a write is a step but not a run:
    // check, write and verify give 3 - 1 = 2 runs and four numbers, a refused write none.
    QCOMPARE(shown.size(), 2 * runsShown);
}

// The write that failed at row 5 of 3 to 10 is offered to go on from there; the
// run that continues shows the rows done before it and counts them.
void TestTransferReport::sessionContinuesWhereARunLeftOff()
{
    ScriptedSection section;
    section.failingRow = 5;
    ScriptedPrompter prompter;
    QList<int> shown;
    TransferSession session([&shown](TransferTracker&, int rowsBefore,
                                     int rowsTotal) { shown << rowsBefore << rowsTotal; },
                            &prompter);
    const TransferSession::Range range{1, KktMode::Write, 3, 10};
    // Rows 3 and 4 are done; the session keeps this run for the next call with the same range.
    QCOMPARE(session.Run(section, range, false).RowsDone, 2);

    // Moves the failure further on, so the continued run gets past row 5 and still ends early.
    section.failingRow = 9;
    prompter.confirmAnswers.enqueue(true);
    const TransferOutcome continued = session.Run(section, range, false);
    QCOMPARE(prompter.texts(), QStringList{u"Продолжить с 5?"_s});
    QCOMPARE(section.steps.last(), u"write 5-10"_s);
    // First run: none before, 8 in all. The second starts with 2 rows already done and keeps the
    // total of 8 instead of the 6 it has left.
    QCOMPARE(shown, (QList<int>{0, 8, 2, 8}));
    // Two rows of the first run and rows 5 to 8 of the second; row 9 failed.
    QCOMPARE(continued.RowsDone, 6); // rows 3 to 8
    QCOMPARE(continued.FailureMessage, u"write failed at 9"_s);

    // A session without a prompter starts every run at its range's start.
    TransferSession unattended([](TransferTracker&, int, int) {});
    section.failingRow = 4;
    // Only row 3 gets done before row 4 fails, which leaves an unfinished run behind for the call
    // below.
    QCOMPARE(unattended.Run(section, range, false).RowsDone, 1);
    section.failingRow.reset();
    QVERIFY(unattended.Run(section, range, false).Succeeded());
    // The same range was left off at row 4, yet the run starts at 3, as there is nobody to ask.
    QCOMPARE(section.steps.last(), u"write 3-10"_s);
}

QTEST_MAIN(TestTransferReport)
#include "tst_transferreport.moc"
