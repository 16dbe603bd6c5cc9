// The hidden server connection test of the GSM/Wi-Fi frame, against listeners
// and closed ports on the loopback address.
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "params/StringGridModel.h"
#include "ui/gsm/TFrameGsmSetting.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInternetOnly =
    u"ВНИМАНИЕ!\r\nДанная функция доступна лишь для ПК подключенных к Интернету!"_s;
const QString kBadPort = u"ВНИМАНИЕ!\r\nНеверно задан порт ОФД сервера!"_s;
const QString kBadAddress = u"ВНИМАНИЕ!\r\nНеверно задан IP ОФД сервера!"_s;
const QString kConnected = u"ВНИМАНИЕ!\r\nСоединение с сервером установленно удачно!"_s;
const QString kFailed = u"ВНИМАНИЕ!\r\nОшибка установки соединения с сервером!"_s;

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
    QTest::addColumn<QString>("port"); // "listener" and "closed" stand for real ports
    QTest::addColumn<QString>("outcome");

    QTest::newRow("server listening") << u"127.0.0.1"_s << u"listener"_s << kConnected;
    QTest::newRow("port closed") << u"127.0.0.1"_s << u"closed"_s << kFailed;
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
    if (port == u"listener"_s || port == u"closed"_s) {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 number = server.serverPort();
        if (port == u"closed"_s)
            server.close();
        port = QString::number(number);
    }
    m_frame->GsmGrid().SetCells(1, kPortRow, port);
    m_frame->findChild<QLineEdit*>(u"Edit2"_s)->setText(address);

    m_frame->findChild<QPushButton*>(u"Button2"_s)->click();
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
