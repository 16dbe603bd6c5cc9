// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedTransport.h"
#include "link/KktLink.h"
#include "link/KktResultWords.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the words shown for a result byte, and that they agree with what the link does. One test
// compares fixed texts in Russian and English; the other plays every status from 0 to 255 through
// a real KktLink on a scripted transport and compares its retries with the wording. A change to
// the set of retried statuses must therefore reach the words as well.
QByteArray linkCheckAnswer(quint8 status)
{
    TKktFrame frame;
    frame.Count = 31;
    frame.Data[0] = 0x06;
    frame.Data[3] = status;
    frame.Data[frame.Count - 3] = 0x19;
    SetFrameChecksum(frame);
    return QByteArray(reinterpret_cast<const char*>(frame.Data.data()), frame.Count);
}

// Whether the link sends a command again after the register answered status.
bool linkSendsAgainAfter(quint8 status)
{
    ScriptedTransport transport;
    transport.answers.enqueue(linkCheckAnswer(status));
    // The second answer ends the exchange, so a busy status leads to exactly two requests and any
    // other to one.
    transport.answers.enqueue(linkCheckAnswer(KktResult::Done));
    KktLink link(transport);
    KktConnection connection;
    connection.PortName = u"COM3"_s;
    TKktLinkAnswer fields;
    // The returned result does not matter here; the number of requests written is the evidence.
    link.CheckKktLink(connection, fields);
    return transport.written.size() > 1;
}

} // namespace

class TestKktResultWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void meaningInBothLanguages_data();
    void meaningInBothLanguages();
    void wordsCallBusyWhatTheLinkRetries();
};

// 19 and 23 sit just outside the busy range 20 to 22 and must fall back to the general error
// words, as 4 and 255 do.
void TestKktResultWords::meaningInBothLanguages_data()
{
    QTest::addColumn<quint8>("result");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");

    QTest::newRow("0") << quint8(0) << u"выполнено"_s << u"done"_s;
    QTest::newRow("1") << quint8(1) << u"порт не открыт"_s
                       << u"the port could not be opened or set up"_s;
    QTest::newRow("2") << quint8(2) << u"ККТ не отвечает"_s << u"no answer"_s;
    QTest::newRow("3") << quint8(3) << u"контрольная сумма"_s
                       << u"the answer's checksum is wrong"_s;
    QTest::newRow("4") << quint8(4) << u"ошибка ККТ"_s << u"the register's error status"_s;
    QTest::newRow("5") << quint8(5) << u"число не преобразуется"_s
                       << u"a number does not convert"_s;
    QTest::newRow("19") << quint8(19) << u"ошибка ККТ"_s << u"the register's error status"_s;
    QTest::newRow("20") << quint8(20) << u"занята"_s << u"the register stayed busy"_s;
    QTest::newRow("21") << quint8(21) << u"занята"_s << u"the register stayed busy"_s;
    QTest::newRow("22") << quint8(22) << u"занята"_s << u"the register stayed busy"_s;
    QTest::newRow("23") << quint8(23) << u"ошибка ККТ"_s << u"the register's error status"_s;
    QTest::newRow("255") << quint8(255) << u"ошибка ККТ"_s << u"the register's error status"_s;
}

void TestKktResultWords::meaningInBothLanguages()
{
    QFETCH(quint8, result);
    QFETCH(QString, russian);
    QFETCH(QString, english);

    QCOMPARE(KktResultWords::Meaning(result), russian);
    QCOMPARE(KktResultWords::MeaningInEnglish(result), english);
}

// The words and the link's retries read one rule: every status the link sends
// again after is called busy, in both languages and in the advice, and no other.
void TestKktResultWords::wordsCallBusyWhatTheLinkRetries()
{
    const QString busyAdvice =
        u"ККТ оставалась занятой после десяти попыток: подождите и повторите."_s;
    // Counted because the comparisons below would also agree if nothing were retried and nothing
    // were called busy.
    int busyStatuses = 0;
    // The counter is an int, since a quint8 would wrap from 255 to 0 and the loop would never end.
    for (int status = 0; status <= 255; ++status) {
        const bool retried = linkSendsAgainAfter(quint8(status));
        busyStatuses += retried ? 1 : 0;
        // Comparing two truth values checks both directions: a retried status must have the busy
        // words, and one that is not retried must not.
        QCOMPARE(KktResultWords::Meaning(quint8(status)) == u"занята"_s, retried);
        QCOMPARE(KktResultWords::MeaningInEnglish(quint8(status)) == u"the register stayed busy"_s,
                 retried);
        QCOMPARE(KktResultWords::Advice(quint8(status)) == busyAdvice, retried);
    }
    QCOMPARE(busyStatuses, 3);
}

QTEST_GUILESS_MAIN(TestKktResultWords)
#include "tst_kktresultwords.moc"
