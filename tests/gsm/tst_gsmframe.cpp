// Writing and reading the GSM/Wi-Fi parameters through the frame's buttons,
// against the register emulator on a real pseudo-terminal.
#include "RegisterRequest.h"
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "params/StringGridModel.h"
#include "ui/gsm/TFrameGsmSetting.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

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
    const QList<std::pair<int, int>> rowAndField{{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                                                 {4, 0}, {5, 0}, {6, 0}, {7, 0}};
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const RegisterRequest request = DecodeRequest(requests.at(i));
        QCOMPARE(request.mode, 0);
        QCOMPARE(request.table, 5);
        QCOMPARE(request.row, rowAndField.at(i).first);
        QCOMPARE(request.field, rowAndField.at(i).second);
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
    QCOMPARE(
        m_prompter.texts(),
        QStringList{
            u"ВНИМАНИЕ!\r\nНе удалось прочитать параметр APN строка для подключения к сети Интернет!"_s});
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
    QCOMPARE(m_prompter.texts(), QStringList{message});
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

QTEST_MAIN(TestGsmFrame)
#include "tst_gsmframe.moc"
