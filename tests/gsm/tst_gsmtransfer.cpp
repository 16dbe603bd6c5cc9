// SPDX-License-Identifier: GPL-3.0-or-later
// The GSM/Wi-Fi parameter transfer without a window: what goes on the line, what
// comes back into the grid, the progress and position, a stop, a run that
// continues, the verify, and the failure with its code and the parameter at
// fault, against the register emulator on a real pseudo-terminal.
#include "RegisterRequest.h"
#include "RegisterRig.h"
#include "gsm/GsmParameter.h"
#include "gsm/GsmTransfer.h"
#include "gsm/GsmTransferPlan.h"
#include "params/StringGridModel.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs GSM parameter transfers over an emulated register link and compares three things: the
// request frames the emulator received, the values left in a two-column grid, and the progress
// told to callbacks. The grid and the line use different orders: grid row 2 is the server name and
// row 3 the port, while the port goes out as parameter 2 and the name as parameter 3, in three
// requests. Seven parameters therefore make nine requests. A test that needs the register starts
// the rig itself, and the frames of its successive runs add up. The piece and message tests call
// the plan alone.
constexpr int kGridRows = 8;

// Grid rows 1..7 in grid order; row 2 is the server name, 30 characters.
const QStringList kWritten{u"10.0.0.1"_s,        u"ofd.example-server.ru:gsm30abc"_s,
                           u"21101"_s,           u"1234"_s,
                           u"internet.mts.ru"_s, u"mts"_s,
                           u"Secret"_s};
// Each value differs from the one kWritten has for the same row, so a row that a read skipped
// shows up in a comparison, and so does one that was changed when it should have stayed.
const QStringList kOther{u"1.1.1.1"_s, u"other"_s, u"1"_s, u"9"_s, u"apn"_s, u"login"_s, u"pass"_s};

// Needs seven values: grid row n takes the value at index n - 1, so row 3 gets values.at(2). Row 0
// is left as it is.
void Fill(StringGridModel& grid, const QStringList& values)
{
    for (int row = 1; row <= 7; ++row)
        grid.SetCells(GsmTransferPlan::ValueColumn, row, values.at(row - 1));
}

// The counterpart of Fill: collects the value column of rows 1 to 7, so that a grid can be
// compared whole with kWritten or kOther.
QStringList Values(const StringGridModel& grid)
{
    QStringList values;
    for (int row = 1; row <= 7; ++row)
        values.append(grid.Cells(GsmTransferPlan::ValueColumn, row));
    return values;
}

} // namespace

// QTest calls cleanup() after every test function and after each data row, so no case meets a
// register still running from the one before.
class TestGsmTransfer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void writeThenReadGivesTheValuesBack();
    void failureNamesCodeAndParameter_data();
    void failureNamesCodeAndParameter();
    void pieceText_data();
    void pieceText();
    void failureMessage_data();
    void failureMessage();
    void runFromAParameterAndStopBetweenParameters();
    void verifyComparesWhatTheRegisterKeeps();

private:
    // The transfers work on this rig's link and connection and are locals of the test functions,
    // so the rig, as a member, outlives them.
    RegisterRig m_rig;
};

void TestGsmTransfer::cleanup()
{
    // This runs after the piece and message tests too, which never start the rig, so stop() has to
    // report success then as well.
    QVERIFY(m_rig.stop());
}

void TestGsmTransfer::writeThenReadGivesTheValuesBack()
{
    QVERIFY(m_rig.start());
    QList<int> percents;
    GsmTransfer transfer(m_rig.link(), m_rig.connection(),
                         [&percents](int percent) { percents.append(percent); });
    StringGridModel grid(2, kGridRows);
    Fill(grid, kWritten);

    // Run returns a failure that tests as false when every parameter went through.
    QVERIFY(!transfer.Run(grid, KktMode::Write));
    // One report per finished parameter, not per request: k of 7 as a rounded percentage. 2 / 7 =
    // 28.57 gives 29, and the name's three requests bring a single step, from 29 to 43.
    QCOMPARE(percents, (QList<int>{14, 29, 43, 57, 71, 86, 100}));
    QCOMPARE(Values(grid), kWritten);

    // Parameters 1 to 7 in number order, attribute '0', the name in three pieces.
    const QList<QByteArray> requests = m_rig.sim().rxFrames();
    // Six parameters of one request each, plus three for the name.
    QCOMPARE(requests.size(), 9);
    const QList<std::pair<int, int>> rowAndField{{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                                                 {4, 0}, {5, 0}, {6, 0}, {7, 0}};
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const RegisterRequest request = DecodeRequest(requests.at(i));
        QCOMPARE(request.command, 'p');
        QCOMPARE(request.mode, 0);
        QCOMPARE(request.table, 5);
        QCOMPARE(request.row, rowAndField.at(i).first);
        QCOMPARE(request.field, rowAndField.at(i).second);
        QCOMPARE(request.attribute, '0');
    }
    QCOMPARE(DecodeRequest(requests.at(1)).text, ParamField("21101"));
    // The 30 characters are cut after 24, in the middle of "gsm", and the other 6 follow in field
    // 1. They go out in capitals although the grid holds small letters.
    QCOMPARE(DecodeRequest(requests.at(2)).text, ParamField("OFD.EXAMPLE-SERVER.RU:GS"));
    QCOMPARE(DecodeRequest(requests.at(3)).text, ParamField("M30ABC"));
    // The third piece is sent although nothing is left for it; otherwise the end of a longer name
    // written earlier would stay in field 2.
    QCOMPARE(DecodeRequest(requests.at(4)).text, ParamField(""));
    // APN, login and password go as typed.
    QCOMPARE(DecodeRequest(requests.at(8)).text, ParamField("Secret"));

    percents.clear();
    StringGridModel readBack(2, kGridRows);
    // The rows start with other values, so the match below can only come from the register, which
    // still holds what the write stored.
    Fill(readBack, kOther);
    QVERIFY(!transfer.Run(readBack, KktMode::Read));
    QStringList expected = kWritten;
    expected[1] = expected.at(1).toUpper(); // the register's capitals
    QCOMPARE(Values(readBack), expected);
    QCOMPARE(percents, (QList<int>{14, 29, 43, 57, 71, 86, 100}));
    const QList<QByteArray> all = m_rig.sim().rxFrames();
    // The emulator's list keeps growing: 9 writes, then 9 reads. The reads start at index 9 and go
    // through the same rows and fields, with mode 1.
    QCOMPARE(all.size(), 18);
    for (qsizetype i = 9; i < all.size(); ++i) {
        QCOMPARE(DecodeRequest(all.at(i)).mode, 1);
        QCOMPARE(DecodeRequest(all.at(i)).row, rowAndField.at(i - 9).first);
        QCOMPARE(DecodeRequest(all.at(i)).field, rowAndField.at(i - 9).second);
    }
}

// The emulator answers every request from the k-th on with status 7. What went
// before stays done: a read fills the rows before the parameter at fault with
// the emulator's empty values and leaves that one and the later ones alone.
void TestGsmTransfer::failureNamesCodeAndParameter_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("failingRequest");
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<int>("percentsReported");

    // Requests by number: 1 IP address, 2 port, 3 to 5 the name, 6 PIN, 7 APN, 8 login, 9
    // password. The last column counts the parameters finished before the fault: request 5 is the
    // name's third piece, so only address and port are done, which makes 2.
    QTest::newRow("write, first") << true << 1 << 1 << 0;
    QTest::newRow("write, name's first piece") << true << 3 << 2 << 2;
    QTest::newRow("write, name's last piece") << true << 5 << 2 << 2;
    QTest::newRow("write, PIN") << true << 6 << 4 << 3;
    QTest::newRow("write, password") << true << 9 << 7 << 6;
    QTest::newRow("read, port") << false << 2 << 3 << 1;
    QTest::newRow("read, name's second piece") << false << 4 << 2 << 2;
    QTest::newRow("read, APN") << false << 7 << 5 << 4;
}

void TestGsmTransfer::failureNamesCodeAndParameter()
{
    QFETCH(bool, write);
    QFETCH(int, failingRequest);
    QFETCH(int, gridRow);
    QFETCH(int, percentsReported);
    QVERIFY(
        m_rig.start({u"--status"_s, u"7"_s, u"--status-from"_s, QString::number(failingRequest)}));
    int reported = 0;
    GsmTransfer transfer(m_rig.link(), m_rig.connection(), [&reported](int) { ++reported; });
    StringGridModel grid(2, kGridRows);
    Fill(grid, kOther);

    const auto failure = transfer.Run(grid, write ? KktMode::Write : KktMode::Read);
    QVERIFY(failure);
    QCOMPARE(failure->Code, 7);
    QCOMPARE(failure->GridRow, gridRow);
    QCOMPARE(reported, percentsReported);
    // The refused request is the last one sent: the run neither repeats it on status 7 nor goes on
    // to the next.
    QCOMPARE(m_rig.sim().rxFrames().size(), failingRequest);

    QStringList expected = kOther;
    if (!write) {
        // The list is walked in the order of transfer, not by grid row. With the name at fault
        // (grid row 2), rows 1 and 3 are cleared before the break. The name's own row keeps its
        // old text even when its first piece had already been read.
        for (const GsmParameter& parameter : GsmParameters()) {
            if (parameter.gridRow == gridRow)
                break;
            expected[parameter.gridRow - 1].clear();
        }
    }
    QCOMPARE(Values(grid), expected);
}

void TestGsmTransfer::pieceText_data()
{
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("pieces");

    const QString name72 = QString(24, u'a') + QString(24, u'b') + QString(24, u'c');
    // A parameter of one piece is not cut at 24: its 30 characters stay together.
    QTest::newRow("one piece goes whole")
        << 5 << QString(30, u'x') << QStringList{QString(30, u'x')};
    QTest::newRow("name, short") << 2 << u"ofd.ru"_s << QStringList{u"ofd.ru"_s, {}, {}};
    QTest::newRow("name, full") << 2 << name72
                                << QStringList{QString(24, u'a'), QString(24, u'b'),
                                               QString(24, u'c')};
    // The cut falls exactly after 24, so the 25th character opens the second piece and the third
    // stays empty.
    QTest::newRow("name, 25") << 2 << QString(24, u'a') + u'b'
                              << QStringList{QString(24, u'a'), u"b"_s, {}};
}

void TestGsmTransfer::pieceText()
{
    QFETCH(int, gridRow);
    QFETCH(QString, value);
    QFETCH(QStringList, pieces);
    const GsmParameter* parameter = GsmParameterAtRow(gridRow);
    QVERIFY(parameter);
    // Checked before the loop, which would otherwise reach past the expected list or leave part of
    // it uncompared.
    QCOMPARE(parameter->pieces, pieces.size());
    for (int piece = 0; piece < parameter->pieces; ++piece)
        QCOMPARE(GsmTransferPlan::PieceText(*parameter, value, piece), pieces.at(piece));
}

void TestGsmTransfer::failureMessage_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("gridRow");
    QTest::addColumn<QString>("message");

    // The number is the grid row, not the parameter number: 2 names the server and 3 its port.
    QTest::newRow("write IP") << true << 1
                              << u"ВНИМАНИЕ!\r\nНе удалось записать параметр IP адрес сервера!"_s;
    QTest::newRow("read name") << false << 2
                               << u"ВНИМАНИЕ!\r\nНе удалось прочитать параметр Имя сервера!"_s;
    QTest::newRow("write port") << true << 3
                                << u"ВНИМАНИЕ!\r\nНе удалось записать параметр Порт сервера!"_s;
    QTest::newRow("read password")
        << false << 7
        << u"ВНИМАНИЕ!\r\nНе удалось прочитать параметр Пароль для подключения к сети Интернет!"_s;
}

void TestGsmTransfer::failureMessage()
{
    QFETCH(bool, write);
    QFETCH(int, gridRow);
    QFETCH(QString, message);
    QCOMPARE(GsmTransferPlan::FailureMessage(write ? KktMode::Write : KktMode::Read, gridRow),
             message);
}

void TestGsmTransfer::runFromAParameterAndStopBetweenParameters()
{
    QVERIFY(m_rig.start());
    StringGridModel grid(2, kGridRows);
    Fill(grid, kWritten);

    // From parameter 4 on: the PIN, APN, login and password only.
    QList<int> percents;
    GsmTransfer from4(m_rig.link(), m_rig.connection(),
                      [&percents](int percent) { percents.append(percent); });
    QList<TransferTracker::Position> positions;
    from4.Tracker().SetPositionReport(
        [&positions](const TransferTracker::Position& position) { positions.append(position); });
    QVERIFY(!from4.Run(grid, KktMode::Write, 4));
    // The share is of the four parameters in this run, not of all seven, so the first one done
    // gives 25.
    QCOMPARE(percents, (QList<int>{25, 50, 75, 100}));
    QCOMPARE(from4.Tracker().RowsDone(), 4);
    QCOMPARE(positions.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(positions.at(i).RowsDone, i + 1);
        QCOMPARE(positions.at(i).RowsTotal, 4);
        QVERIFY(positions.at(i).MsLeft >= 0);
    }
    // The time left depends on how fast the run goes, so before the end only its sign can be
    // checked; after the last parameter it has to be exactly 0.
    QCOMPARE(positions.last().MsLeft, 0);
    QList<QByteArray> requests = m_rig.sim().rxFrames();
    QCOMPARE(requests.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(DecodeRequest(requests.at(i)).row, 4 + i);

    // Asked to stop after parameter 2: the name, three pieces, is not begun.
    GsmTransfer stopped(m_rig.link(), m_rig.connection(), [](int) {});
    // The stop is asked for from inside the report, while Run is still going on, and takes effect
    // before the next parameter. The lambda refers to the transfer that keeps it, so that object
    // must stay in place until Run returns.
    stopped.Tracker().SetPositionReport([&stopped](const TransferTracker::Position& position) {
        if (position.RowsDone == 2)
            stopped.Tracker().RequestStop();
    });
    const auto failure = stopped.Run(grid, KktMode::Write);
    QVERIFY(failure);
    QVERIFY(failure->Stopped);
    // A stop comes back as a failure too, marked Stopped. Its row is that of the first parameter
    // not done, the name.
    QCOMPARE(failure->GridRow, 2);
    QCOMPARE(stopped.Tracker().RowsDone(), 2);
    requests = m_rig.sim().rxFrames();
    // 4 frames of the run before plus 2 of this one. The last is the port, row 2 on the line,
    // which is not the grid row 2 above.
    QCOMPARE(requests.size(), 6);
    QCOMPARE(DecodeRequest(requests.at(5)).row, 2);
}

void TestGsmTransfer::verifyComparesWhatTheRegisterKeeps()
{
    QVERIFY(m_rig.start());
    StringGridModel grid(2, kGridRows);
    Fill(grid, kWritten);
    GsmTransfer transfer(m_rig.link(), m_rig.connection(), [](int) {});
    QVERIFY(!transfer.Run(grid, KktMode::Write));

    // The name in small letters reads back in capitals: the same value.
    TransferVerification clean = transfer.Verify(grid);
    QVERIFY(!clean.ReadFailure);
    QVERIFY(clean.Differences.empty());
    // The verify reads everything back from the register: 9 frames written, then 9 read.
    QCOMPARE(m_rig.sim().rxFrames().size(), 18);
    QCOMPARE(Values(grid), kWritten); // the grid is only read

    // Against other values: each one that the register keeps otherwise, as it
    // would keep the grid's.
    StringGridModel other(2, kGridRows);
    Fill(other, kWritten);
    other.SetCells(1, 2, u"other.ru"_s);
    other.SetCells(1, 5, u"Internet"_s);
    const TransferVerification found = transfer.Verify(other);
    QVERIFY(!found.ReadFailure);
    QCOMPARE(found.Differences.size(), std::size_t(2));
    QCOMPARE(found.Differences.at(0).GridRow, 2); // parameter 3 comes before 5
    QCOMPARE(found.Differences.at(0).Column, 1);
    // Both sides are given as the register keeps them, so the name appears in capitals. The APN
    // below is compared as typed.
    QCOMPARE(found.Differences.at(0).Written, u"OTHER.RU"_s);
    QCOMPARE(found.Differences.at(0).Read, kWritten.at(1).toUpper());
    QCOMPARE(found.Differences.at(1).GridRow, 5);
    QCOMPARE(found.Differences.at(1).Written, u"Internet"_s);
    QCOMPARE(found.Differences.at(1).Read, u"internet.mts.ru"_s);
}

QTEST_GUILESS_MAIN(TestGsmTransfer)
#include "tst_gsmtransfer.moc"
