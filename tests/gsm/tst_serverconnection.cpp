// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden server connection test of the GSM/Wi-Fi frame, against listeners
// and closed ports on the loopback address.
// A listener whose queue of connections is full drops the next one unanswered;
// with no descriptor left the socket itself cannot be made.
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "params/StringGridModel.h"
#include "ui/gsm/TFrameGsmSetting.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cerrno>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInternetOnly =
    u"ВНИМАНИЕ!\r\nДанная функция доступна лишь для ПК подключенных к Интернету!"_s;
const QString kBadPort = u"ВНИМАНИЕ!\r\nНеверно задан порт ОФД сервера!"_s;
const QString kBadAddress = u"ВНИМАНИЕ!\r\nНеверно задан IP ОФД сервера!"_s;
const QString kConnected = u"ВНИМАНИЕ!\r\nСоединение с сервером установленно удачно!"_s;
const QString kFailed = u"ВНИМАНИЕ!\r\nОшибка установки соединения с сервером!"_s;
const QString kTimedOut = u"ВНИМАНИЕ!\r\nПревышен интервал ожидания ответа от сервера!"_s;

// Lowers the limit of open descriptors to those open now, so that the next one
// cannot be made, and restores it when it ends.
class DescriptorsExhausted final
{
public:
    DescriptorsExhausted()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = dup(0);
        close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(lowestFree);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorsExhausted() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorsExhausted(const DescriptorsExhausted&) = delete;
    DescriptorsExhausted& operator=(const DescriptorsExhausted&) = delete;

private:
    rlimit m_saved{};
};

constexpr int kPortRow = 3;

} // namespace

class TestServerConnection final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void check_data();
    void check();
    void addressBoxTakesDigitsAndPoints();
    void addressByNameOnlyWarns();

private:
    // Not started: the frame's register link leads nowhere.
    RegisterRig m_rig;
    ScriptedPrompter m_prompter;
    std::unique_ptr<TFrameGsmSetting> m_frame;
};

void TestServerConnection::init()
{
    m_prompter.clear();
    m_frame = std::make_unique<TFrameGsmSetting>(m_prompter, m_rig.link(), m_rig.settings());
    m_frame->InitGsmGrid();
}

void TestServerConnection::cleanup()
{
    m_frame.reset();
}

void TestServerConnection::check_data()
{
    QTest::addColumn<QString>("address");
    // "listener", "closed" and "queue full" stand for real ports; "no socket"
    // for a listener while no descriptor is left.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("server listening") << u"127.0.0.1"_s << u"listener"_s << kConnected;
    QTest::newRow("port closed") << u"127.0.0.1"_s << u"closed"_s << kFailed;
    QTest::newRow("no answer within the wait") << u"127.0.0.1"_s << u"queue full"_s << kTimedOut;
    QTest::newRow("no socket: the system's error code")
        << u"127.0.0.1"_s << u"no socket"_s
        << u"ВНИМАНИЕ!\r\nОшибка создания сокета: %1!"_s.arg(EMFILE);
    QTest::newRow("empty address") << QString() << u"listener"_s << kBadAddress;
    QTest::newRow("three numbers") << u"1.2.3"_s << u"listener"_s << kBadAddress;
    QTest::newRow("number over 255") << u"127.0.0.256"_s << u"listener"_s << kBadAddress;
    QTest::newRow("empty number") << u"127..0.1"_s << u"listener"_s << kBadAddress;
    QTest::newRow("empty port") << u"127.0.0.1"_s << QString() << kBadPort;
    QTest::newRow("port 0") << u"127.0.0.1"_s << u"0"_s << kBadPort;
    QTest::newRow("port 65536") << u"127.0.0.1"_s << u"65536"_s << kBadPort;
    QTest::newRow("port not a number") << u"127.0.0.1"_s << u"80a"_s << kBadPort;
    QTest::newRow("bad port checked before the address") << u"1.2.3"_s << u"99999"_s << kBadPort;
}

void TestServerConnection::check()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, outcome);

    QTcpServer server;
    QTcpSocket queued;
    const bool noSocket = port == u"no socket"_s;
    if (port == u"listener"_s || port == u"closed"_s || port == u"queue full"_s || noSocket) {
        // Nothing is accepted while the click runs: one connection fills a
        // queue of length 0.
        if (port == u"queue full"_s)
            server.setListenBacklogSize(0);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 number = server.serverPort();
        if (port == u"closed"_s)
            server.close();
        if (port == u"queue full"_s) {
            queued.connectToHost(QHostAddress::LocalHost, number);
            QVERIFY(queued.waitForConnected(5000));
        }
        port = QString::number(number);
    }
    m_frame->GsmGrid().SetCells(1, kPortRow, port);
    m_frame->findChild<QLineEdit*>(u"Edit2"_s)->setText(address);

    {
        std::optional<DescriptorsExhausted> exhausted;
        if (noSocket)
            exhausted.emplace();
        m_frame->findChild<QPushButton*>(u"Button2"_s)->click();
    }
    QCOMPARE(m_prompter.texts(), (QStringList{kInternetOnly, outcome}));
    QVERIFY(m_prompter.shown.at(1).kind == ScriptedPrompter::Kind::Information);
}

void TestServerConnection::addressBoxTakesDigitsAndPoints()
{
    auto* edit = m_frame->findChild<QLineEdit*>(u"Edit2"_s);
    edit->show();
    QTest::keyClicks(edit, u"1a2 .3,x4"_s);
    QCOMPARE(edit->text(), u"12.34"_s);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), u"12.3"_s);
}

void TestServerConnection::addressByNameOnlyWarns()
{
    m_frame->findChild<QPushButton*>(u"Button1"_s)->click();
    QCOMPARE(m_prompter.texts(), QStringList{kInternetOnly});
}

QTEST_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
