// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the GSM/Wi-Fi parameters through the frame's buttons:
// stopping, continuing, following and verifying them, and the marks of values
// the register does not hold, against the register emulator on a real
// pseudo-terminal.
#include "LatePress.h"
#include "RegisterRequest.h"
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "exchange/files/ConfigFile.h"
#include "exchange/files/ConfigGrids.h"
#include "exchange/files/TConfig.h"
#include "gsm/GsmParameter.h"
#include "params/StringGridModel.h"
#include "ui/gsm/TFrameGsmSetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Grid rows 1..7 in grid order.
const QStringList kWritten{
    u"10.0.0.1"_s,
    u"ofd.example-server.ru:gsm30"_s + u"abc"_s, // 30 characters, small letters
    u"21101"_s,
    u"1234"_s,
    u"internet.mts.ru"_s,
    u"mts"_s,
    u"Secret"_s,
};
const QStringList kOther{u"1.1.1.1"_s, u"other"_s, u"1"_s, u"9"_s, u"apn"_s, u"login"_s, u"pass"_s};

// Register row and field of each request of a whole transfer, in order.
const QList<std::pair<int, int>> kRowAndField{{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                                              {4, 0}, {5, 0}, {6, 0}, {7, 0}};

constexpr int kParamRequestBytes = 40;
constexpr int kParamAnswerBytes = 36;
using Mark = StringGridModel::CellMark;

// The line time of one text parameter command at the baud, in milliseconds.
double CommandMs(int baud)
{
    return (kParamRequestBytes + kParamAnswerBytes) * 10.0 * 1000.0 / baud;
}

// The requests that parameters 1 to n take.
int RequestsOf(int parameters)
{
    int requests = 0;
    for (int i = 0; i < parameters; ++i)
        requests += GsmParameters().at(std::size_t(i)).pieces;
    return requests;
}

} // namespace

class TestGsmFrame final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void writeThenReadGivesTheValuesBack();
    void readFailureKeepsLaterRows();
    void switchedOffStopsAtFirstParameter_data();
    void switchedOffStopsAtFirstParameter();
    void secondPressDuringTransferIsIgnored();
    void openEditorIsWritten();
    void stopEndsBetweenParametersAndContinueSendsTheRest_data();
    void stopEndsBetweenParametersAndContinueSendsTheRest();
    void failureOffersToContinueFromTheParameterAtFault();
    void verifyAfterWrite_data();
    void verifyAfterWrite();
    void editedValuesAreMarkedUntilTheRegisterHoldsThem();

private:
    bool StartSim(const QStringList& options, qint32 timeOut = 3500);
    void FillGrid(const QStringList& values);
    QStringList GridValues() const;
    QPushButton* Button(const QString& name) const;

    ScriptedPrompter m_prompter;
    std::unique_ptr<RegisterRig> m_rig;
    KktSimProcess* m_sim = nullptr;
    std::unique_ptr<TFrameGsmSetting> m_frame;
};

void TestGsmFrame::init()
{
    m_prompter.clear();
    m_rig = std::make_unique<RegisterRig>();
    m_sim = &m_rig->sim();
}

void TestGsmFrame::cleanup()
{
    m_frame.reset();
    QVERIFY(m_rig->stop());
    m_rig.reset();
}

bool TestGsmFrame::StartSim(const QStringList& options, qint32 timeOut)
{
    if (!m_rig->start(options, timeOut))
        return false;
    m_frame = std::make_unique<TFrameGsmSetting>(m_prompter, m_rig->link(), m_rig->settings());
    m_frame->InitGsmGrid();
    m_frame->show();
    return true;
}

void TestGsmFrame::FillGrid(const QStringList& values)
{
    for (int row = 1; row <= 7; ++row)
        m_frame->GsmGrid().SetCells(1, row, values.at(row - 1));
}

QStringList TestGsmFrame::GridValues() const
{
    QStringList values;
    for (int row = 1; row <= 7; ++row)
        values.append(m_frame->GsmGrid().Cells(1, row));
    return values;
}

QPushButton* TestGsmFrame::Button(const QString& name) const
{
    return m_frame->findChild<QPushButton*>(name);
}

void TestGsmFrame::writeThenReadGivesTheValuesBack()
{
    QVERIFY(StartSim({}));
    QCOMPARE(kWritten.at(1).size(), 30);
    auto* progress = m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s);
    QSignalSpy progressValues(progress, &QProgressBar::valueChanged);

    FillGrid(kWritten);
    Button(u"Button3"_s)->click();
    QVERIFY2(m_prompter.shown.isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    QVERIFY(!progress->isVisible());
    QCOMPARE(progressValues.last().at(0).toInt(), 100);

    // Parameters 1 to 7 in number order; the name in three pieces of 24.
    const QList<QByteArray> requests = m_sim->rxFrames();
    QCOMPARE(requests.size(), 9);
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const RegisterRequest request = DecodeRequest(requests.at(i));
        QCOMPARE(request.mode, 0);
        QCOMPARE(request.table, 5);
        QCOMPARE(request.row, kRowAndField.at(i).first);
        QCOMPARE(request.field, kRowAndField.at(i).second);
    }
    QCOMPARE(DecodeRequest(requests.at(2)).text, ParamField("OFD.EXAMPLE-SERVER.RU:GS"));
    QCOMPARE(DecodeRequest(requests.at(3)).text, ParamField("M30ABC"));
    QCOMPARE(DecodeRequest(requests.at(4)).text, ParamField(""));
    QCOMPARE(DecodeRequest(requests.at(6)).text, ParamField("internet.mts.ru"));

    FillGrid(kOther);
    progressValues.clear();
    Button(u"Button4"_s)->click();
    QVERIFY2(m_prompter.shown.isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    QStringList expected = kWritten;
    expected[1] = expected.at(1).toUpper(); // sent in the register's capitals
    QCOMPARE(GridValues(), expected);
    QCOMPARE(m_sim->rxFrames().size(), 18);
    QList<int> percents;
    for (const QList<QVariant>& value : std::as_const(progressValues))
        percents.append(value.at(0).toInt());
    QCOMPARE(percents, (QList<int>{0, 14, 29, 43, 57, 71, 86, 100}));
    QVERIFY(!progress->isVisible());
}

void TestGsmFrame::readFailureKeepsLaterRows()
{
    // Writing takes 9 requests; reading fails at parameter 5, the 7th read request.
    QVERIFY(StartSim({u"--status"_s, u"7"_s, u"--status-from"_s, u"16"_s}));
    FillGrid(kWritten);
    Button(u"Button3"_s)->click();
    QVERIFY(m_prompter.shown.isEmpty());

    FillGrid(kOther);
    Button(u"Button4"_s)->click();
    QCOMPARE(m_prompter.texts(),
             QStringList{u"ВНИМАНИЕ!\r\nНе удалось прочитать параметр APN строка для подключения к "
                         u"сети Интернет!\r\n"
                         u"ККТ отказала с кодом 7: смотрите коды ошибок в описании ККТ."_s});
    QVERIFY(m_prompter.shown.first().kind == ScriptedPrompter::Kind::Error);
    const QStringList expected{kWritten.at(0), kWritten.at(1).toUpper(),
                               kWritten.at(2), kWritten.at(3),
                               kOther.at(4),   kOther.at(5),
                               kOther.at(6)};
    QCOMPARE(GridValues(), expected);
    QCOMPARE(m_sim->rxFrames().size(), 16);
    QVERIFY(!m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s)->isVisible());
}

void TestGsmFrame::switchedOffStopsAtFirstParameter_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("write") << u"Button3"_s
                           << u"ВНИМАНИЕ!\r\nНе удалось записать параметр IP адрес сервера!"_s;
    QTest::newRow("read") << u"Button4"_s
                          << u"ВНИМАНИЕ!\r\nНе удалось прочитать параметр IP адрес сервера!"_s;
}

void TestGsmFrame::switchedOffStopsAtFirstParameter()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    QVERIFY(StartSim({u"--silent"_s}, 300));
    FillGrid(kOther);

    Button(button)->click();
    // The second line says what the code (2) means.
    QCOMPARE(m_prompter.texts(),
             QStringList{message + u"\r\nККТ не ответила вовремя: проверьте кабель, скорость и "
                                   u"номер ККТ."_s});
    QVERIFY(m_prompter.shown.first().kind == ScriptedPrompter::Kind::Error);
    QTRY_COMPARE(m_sim->rxFrames().size(), 1);
    QCOMPARE(GridValues(), kOther);
}

void TestGsmFrame::secondPressDuringTransferIsIgnored()
{
    QVERIFY(StartSim({}));
    FillGrid(kWritten);
    // Events are processed between commands, so these presses land mid-transfer.
    QTimer::singleShot(0, Button(u"Button3"_s), &QPushButton::click);
    QTimer::singleShot(0, Button(u"Button4"_s), &QPushButton::click);
    QSignalSpy finished(m_frame.get(), &TFrameGsmSetting::TransferFinished);

    Button(u"Button3"_s)->click();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(m_sim->rxFrames().size(), 9);
    for (const QByteArray& request : m_sim->rxFrames())
        QCOMPARE(DecodeRequest(request).mode, 0);
    QVERIFY(!m_frame->IsTransferring());

    Button(u"Button4"_s)->click(); // once the transfer has ended, a press works again
    QCOMPARE(finished.size(), 2);
    QCOMPARE(m_sim->rxFrames().size(), 18);
}

void TestGsmFrame::openEditorIsWritten()
{
    QVERIFY(StartSim({}));
    FillGrid(kWritten);
    auto* view = m_frame->findChild<QTableView*>(u"sgGsm"_s);
    const QModelIndex password = m_frame->GsmGrid().index(7, 1);
    view->setCurrentIndex(password);
    if (!view->indexWidget(password))
        view->edit(password);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(password));
    QVERIFY(editor);
    editor->setText(u"typed"_s);

    Button(u"Button3"_s)->click();
    QCOMPARE(m_frame->GsmGrid().Cells(1, 7), u"typed"_s);
    QCOMPARE(DecodeRequest(m_sim->rxFrames().at(8)).text, ParamField("typed"));
}

void TestGsmFrame::stopEndsBetweenParametersAndContinueSendsTheRest_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<double>("pressAt"); // in commands' line time from the press of the button
    QTest::addColumn<bool>("thenContinue");
    QTest::newRow("Прервать during a write, continued") << u"Button3"_s << false << 0.5 << true;
    QTest::newRow("Escape during a read of the name, continued")
        << u"Button4"_s << true << 2.5 << true;
    QTest::newRow("Прервать during a write, started again")
        << u"Button3"_s << false << 0.5 << false;
}

void TestGsmFrame::stopEndsBetweenParametersAndContinueSendsTheRest()
{
    QFETCH(QString, button);
    QFETCH(bool, escape);
    QFETCH(double, pressAt);
    constexpr int baud = 2400;
    const int mode = button == u"Button3"_s ? 0 : 1;
    QVERIFY(StartSim({u"--baud"_s, QString::number(baud)}));
    FillGrid(kOther);
    if (escape) {
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        // In the value cell's editor, where the user's typing goes.
        auto* view = m_frame->findChild<QTableView*>(u"sgGsm"_s);
        const QModelIndex apn = m_frame->GsmGrid().index(5, 1);
        view->setCurrentIndex(apn);
        if (!view->indexWidget(apn))
            view->edit(apn);
        QVERIFY(view->indexWidget(apn));
        view->indexWidget(apn)->setFocus();
        QTRY_VERIFY(view->indexWidget(apn)->hasFocus());
    }

    // The press arrives while a command waits for its answer, as the user's does.
    QString positionMeanwhile;
    bool stopShownMeanwhile = false;
    LatePress press(*m_frame, std::chrono::milliseconds(qint64(CommandMs(baud) * pressAt)), [&] {
        positionMeanwhile = m_frame->findChild<QLabel*>(u"LabelPosition"_s)->text();
        stopShownMeanwhile = Button(u"ButtonStop"_s)->isVisible();
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            Button(u"ButtonStop"_s)->click();
    });
    Button(button)->click();
    const double reactionMs = press.MsSinceAsked();

    // The message counts whole parameters, and exactly their requests went out.
    const QRegularExpressionMatch stopped =
        QRegularExpression(u"^Прервано: (записано|прочитано) (\\d) из 7$"_s)
            .match(m_prompter.texts().value(0));
    QVERIFY2(stopped.hasMatch(), qPrintable(m_prompter.texts().join(u'|')));
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Information);
    QCOMPARE(stopped.captured(1), mode == 0 ? u"записано"_s : u"прочитано"_s);
    const int done = stopped.captured(2).toInt();
    QVERIFY2(done > 0 && done < 7, qPrintable(QString::number(done)));
    const QList<QByteArray> sent = m_sim->rxFrames();
    QCOMPARE(sent.size(), RequestsOf(done));
    QCOMPARE(m_sim->txFrames().size(), sent.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const RegisterRequest request = DecodeRequest(sent.at(i));
        QCOMPARE(request.mode, mode);
        QCOMPARE(std::pair(request.row, request.field), kRowAndField.at(i));
    }
    for (const QString& line : m_sim->traceLines())
        QVERIFY2(!line.startsWith(u"--"_s), qPrintable(line));

    // Ended once the parameter under way had all its pieces: within one command
    // of the press for a value of one piece. The machine's scheduling gets a
    // command's time as slack.
    QVERIFY(reactionMs >= 0);
    const int lastPieces = GsmParameters().at(std::size_t(done - 1)).pieces;
    QVERIFY2(reactionMs <= (lastPieces + 1) * CommandMs(baud) + 20,
             qPrintable(QString::number(reactionMs)));
    QVERIFY(stopShownMeanwhile);
    QVERIFY2(QRegularExpression(u"^%1 из 7, осталось \\d+:\\d\\d$"_s.arg(done))
                 .match(positionMeanwhile)
                 .hasMatch(),
             qPrintable(positionMeanwhile));
    QVERIFY(!Button(u"ButtonStop"_s)->isVisible());
    QVERIFY(!m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s)->isVisible());
    QVERIFY(m_frame->findChild<QLabel*>(u"LabelPosition"_s)->text().isEmpty());
    // A read fills the rows of the parameters done with what the register holds
    // (nothing yet) and leaves the others.
    QStringList expected = kOther;
    if (mode == 1)
        for (int i = 0; i < done; ++i)
            expected[GsmParameters().at(std::size_t(i)).gridRow - 1].clear();
    QCOMPARE(GridValues(), expected);

    // The same button again: continue from the first parameter not done, or
    // start again.
    QFETCH(bool, thenContinue);
    m_prompter.clear();
    m_prompter.confirmAnswers.enqueue(thenContinue);
    Button(button)->click();
    QCOMPARE(m_prompter.texts(), QStringList{u"Продолжить с %1?"_s.arg(done + 1)});
    const int skipped = thenContinue ? RequestsOf(done) : 0;
    const QList<QByteArray> all = m_sim->rxFrames();
    QCOMPARE(all.size(), sent.size() + RequestsOf(7) - skipped);
    for (qsizetype i = sent.size(); i < all.size(); ++i) {
        const RegisterRequest request = DecodeRequest(all.at(i));
        QCOMPARE(request.mode, mode);
        QCOMPARE(std::pair(request.row, request.field), kRowAndField.at(skipped + i - sent.size()));
    }
    if (mode == 1)
        QCOMPARE(GridValues(), QStringList(7, QString()));

    // A run that went through leaves nothing to continue.
    m_prompter.clear();
    Button(button)->click();
    QVERIFY(m_prompter.shown.isEmpty());

    // With no transfer running Escape is the editor's again: it drops the edit.
    if (!escape)
        return;
    auto* view = m_frame->findChild<QTableView*>(u"sgGsm"_s);
    const QModelIndex apn = m_frame->GsmGrid().index(5, 1);
    if (!view->indexWidget(apn))
        view->edit(apn);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(apn));
    QVERIFY(editor);
    editor->setFocus();
    editor->setText(u"dropped"_s);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!view->indexWidget(apn));
    QCOMPARE(m_frame->GsmGrid().Cells(1, 5), QString());
}

void TestGsmFrame::failureOffersToContinueFromTheParameterAtFault()
{
    // The fourth request, the server name's second piece, is refused, and every
    // one after it.
    QVERIFY(StartSim({u"--status"_s, u"7"_s, u"--status-from"_s, u"4"_s}));
    FillGrid(kWritten);
    Button(u"Button3"_s)->click();
    QCOMPARE(m_prompter.texts(),
             QStringList{u"ВНИМАНИЕ!\r\nНе удалось записать параметр Имя сервера!\r\n"
                         u"ККТ отказала с кодом 7: смотрите коды ошибок в описании ККТ."_s});

    // Reading is not writing: no offer.
    m_prompter.clear();
    Button(u"Button4"_s)->click();
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    QCOMPARE(DecodeRequest(m_sim->rxFrames().at(4)).row, 1);

    // Failed at the read of parameter 1: nothing before it to skip, no offer.
    m_prompter.clear();
    Button(u"Button4"_s)->click();
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Error);

    // The write again is no longer offered either: the read came between.
    m_prompter.clear();
    Button(u"Button3"_s)->click();
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown.first().kind, ScriptedPrompter::Kind::Error);
    const QList<QByteArray> requests = m_sim->rxFrames();
    QCOMPARE(requests.size(), 7);
    QCOMPARE(DecodeRequest(requests.last()).mode, 0);
    QCOMPARE(DecodeRequest(requests.last()).row, 1);
}

void TestGsmFrame::verifyAfterWrite_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("differingRow"); // 0: none

    QTest::newRow("off: a write says nothing") << QStringList() << false << QStringList() << 9 << 0;
    QTest::newRow("clean round trip")
        << QStringList() << true << QStringList{u"Записано и проверено: 7"_s} << 18 << 0;
    // The third read request is the first piece of the server name.
    QTest::newRow("the read back fails")
        << QStringList{u"--status"_s, u"7"_s, u"--status-from"_s, u"12"_s} << true
        << QStringList{u"ВНИМАНИЕ!\r\nНе удалось прочитать параметр Имя сервера!\r\n"
                       u"ККТ отказала с кодом 7: смотрите коды ошибок в описании ККТ."_s}
        << 12 << 0;
    // The register answers done but keeps another APN.
    QTest::newRow("the register stores something else")
        << QStringList{u"--wrong-text"_s, u"5"_s} << true
        << QStringList{u"Прочитано не то, что записано (1):\r\nПараметры GSM/Wi-Fi, строка 5, "
                       u"Значение: записано \"internet.mts.ru\", прочитано \"jnternet.mts.ru\""_s}
        << 18 << 5;
}

void TestGsmFrame::verifyAfterWrite()
{
    QFETCH(QStringList, simOptions);
    QFETCH(bool, verify);
    QFETCH(QStringList, messages);
    QFETCH(int, requests);
    QFETCH(int, differingRow);
    QVERIFY(StartSim(simOptions));
    FillGrid(kWritten);
    auto* box = m_frame->findChild<QCheckBox*>(u"CheckVerify"_s);
    QCOMPARE(box->text(), u"Проверить после зап&иси"_s);
    QVERIFY(!box->isChecked()); // off unless asked for
    QSignalSpy changed(m_frame.get(), &TFrameGsmSetting::VerifyAfterWriteChanged);
    box->setChecked(verify);
    QCOMPARE(m_frame->VerifyAfterWrite(), verify);
    QCOMPARE(changed.size(), verify ? 1 : 0);

    Button(u"Button3"_s)->click();
    QCOMPARE(m_prompter.texts(), messages);
    const QList<QByteArray> sent = m_sim->rxFrames();
    QCOMPARE(sent.size(), requests);
    for (qsizetype i = 9; i < sent.size(); ++i) {
        const RegisterRequest request = DecodeRequest(sent.at(i));
        QCOMPARE(request.mode, 1); // read back
        QCOMPARE(std::pair(request.row, request.field), kRowAndField.at(i - 9));
    }
    // The grid keeps what was written, unmarked where the register holds it.
    QCOMPARE(GridValues(), kWritten);
    for (int row = 1; row <= 7; ++row)
        QCOMPARE(m_frame->GsmGrid().Mark(1, row), row == differingRow ? Mark::Differs : Mark::None);
    QVERIFY(!m_frame->findChild<QProgressBar*>(u"ProgressBar1"_s)->isVisible());
}

void TestGsmFrame::editedValuesAreMarkedUntilTheRegisterHoldsThem()
{
    QVERIFY(StartSim({}));
    StringGridModel& grid = m_frame->GsmGrid();
    FillGrid(kWritten); // set by the program, not the user: unmarked
    QCOMPARE(grid.Mark(1, 1), Mark::None);
    const auto edit = [&grid](int row, const QString& text) {
        return grid.setData(grid.index(row, 1), text, Qt::EditRole);
    };
    QVERIFY(edit(1, u"10.0.0.2"_s));
    QVERIFY(edit(7, u"Другой"_s));
    QCOMPARE(grid.Mark(1, 1), Mark::Changed);
    QCOMPARE(grid.index(7, 1).data(StringGridModel::MarkRole).toInt(), int(Mark::Changed));
    QCOMPARE(grid.Mark(1, 5), Mark::None);

    // The marked cell shows it with a background of its own.
    auto* view = m_frame->findChild<QTableView*>(u"sgGsm"_s);
    const auto background = [view, &grid](int row) {
        const QRect cell = view->visualRect(grid.index(row, 1));
        return view->viewport()->grab().toImage().pixelColor(cell.left() + 3, cell.center().y());
    };
    QCOMPARE(background(7), QColor(0xFF, 0xF2, 0xB3));
    QCOMPARE_NE(background(6), QColor(0xFF, 0xF2, 0xB3));

    // Written: the register holds every value now.
    Button(u"Button3"_s)->click();
    QVERIFY(m_prompter.shown.isEmpty());
    QCOMPARE(grid.Mark(1, 1), Mark::None);
    QCOMPARE(grid.Mark(1, 7), Mark::None);

    // Edited again, then read: the register's value replaces the mark too.
    QVERIFY(edit(7, u"Третий"_s));
    QCOMPARE(grid.Mark(1, 7), Mark::Changed);
    Button(u"Button4"_s)->click();
    QCOMPARE(grid.Mark(1, 7), Mark::None);
    QCOMPARE(grid.Cells(1, 7), u"Другой"_s);

    // A write that fails at parameter 2 leaves the later values marked.
    QVERIFY(m_rig->stop());
    QVERIFY(m_rig->start({u"--status"_s, u"7"_s, u"--status-from"_s, u"2"_s}));
    QVERIFY(edit(1, u"10.0.0.3"_s));
    QVERIFY(edit(7, u"Четвёртый"_s));
    Button(u"Button3"_s)->click();
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(grid.Mark(1, 1), Mark::None);
    QCOMPARE(grid.Mark(1, 7), Mark::Changed);

    // A configuration load marks the values it changed and only those.
    StringGridModel oper(9, 7), goods(6, 6001), groups(7, 9), cliche(3, 22), agents(3, 13);
    const ConfigGrids grids{grid, oper, goods, groups, cliche, agents};
    TConfig config;
    ConfigFile::GatherConfig(grids, config);
    config.Gsm[2] = u"21102"_s;              // row 3, the port
    QCOMPARE(config.Gsm[4], kWritten.at(4)); // row 5, unchanged
    ConfigFile::ShowConfig(config, grids);
    QCOMPARE(grid.Mark(1, 3), Mark::Changed);
    QCOMPARE(grid.Mark(1, 5), Mark::None);
    QCOMPARE(grid.Mark(1, 1), Mark::None);
}

QTEST_MAIN(TestGsmFrame)
#include "tst_gsmframe.moc"
