// SPDX-License-Identifier: GPL-3.0-or-later
// The range boxes of the five tabs: what the write and read buttons say about a
// range that is not valid, and where they put the focus. The frame's register
// link leads nowhere, so a valid range ends in the first command's failure.
#include "widgets/KeyRuleValidator.h"
#include "TarnFrameFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBadStart = u"ВНИМАНИЕ!\r\nНеверно введено значение начала диапазона!"_s;
const QString kBadEnd = u"ВНИМАНИЕ!\r\nНеверно введено значение конца диапазона!"_s;
const QString kZeroStart = u"ВНИМАНИЕ!\r\nЗначение начала диапазона не может начинаться с 0!"_s;

} // namespace

class TestTarnRange final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkRange_data();
    void checkRange();
};

void TestTarnRange::checkRange_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fromText");
    QTest::addColumn<QString>("toText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused"); // the box at fault, or none

    // A valid range reaches the register: the first command fails to open the port.
    QTest::newRow("operators 1 to 6")
        << 0 << u"Button3"_s << u"1"_s << u"6"_s
        << u"Внимание!\r\nОшибка (1) при записи оператора с номером 1 !"_s << QString();
    QTest::newRow("operators from 0")
        << 0 << u"Button3"_s << u"0"_s << u"6"_s << kZeroStart << u"Edit1"_s;
    QTest::newRow("operators from 7")
        << 0 << u"Button4"_s << u"7"_s << u"6"_s << kBadStart << u"Edit1"_s;
    QTest::newRow("operators to 9")
        << 0 << u"Button3"_s << u"1"_s << u"9"_s << kBadEnd << u"Edit2"_s;
    QTest::newRow("goods 1 to 6000")
        << 1 << u"Button4"_s << u"1"_s << u"6000"_s
        << u"Внимание!\r\nОшибка (1) при чтении базы. Товар номер 1 !"_s << QString();
    QTest::newRow("goods to 6001")
        << 1 << u"Button3"_s << u"1"_s << u"6001"_s << kBadEnd << u"Edit4"_s;
    QTest::newRow("goods to 9999")
        << 1 << u"Button4"_s << u"1"_s << u"9999"_s << kBadEnd << u"Edit4"_s;
    QTest::newRow("goods from 5 to 3")
        << 1 << u"Button3"_s << u"5"_s << u"3"_s << kBadStart << u"Edit3"_s;
    QTest::newRow("goods from 3 to 0")
        << 1 << u"Button3"_s << u"3"_s << u"0"_s << kBadStart << u"Edit3"_s;
    QTest::newRow("both empty") << 1 << u"Button3"_s << QString() << QString() << kBadStart
                                << u"Edit3"_s;
    QTest::newRow("to empty after from 0")
        << 1 << u"Button4"_s << u"0"_s << QString() << kBadEnd << u"Edit4"_s;
    QTest::newRow("goods from 00")
        << 1 << u"Button3"_s << u"00"_s << u"5"_s << kZeroStart << u"Edit3"_s;
    QTest::newRow("groups from 9")
        << 2 << u"Button3"_s << u"9"_s << u"9"_s << kBadStart << u"Edit5"_s;
    QTest::newRow("cliche 21 to 21")
        << 3 << u"Button3"_s << u"21"_s << u"21"_s
        << u"Внимание!\r\nОшибка (1) при записи строки клише с номером 21 !"_s << QString();
    QTest::newRow("cliche to 22") << 3 << u"Button4"_s << u"1"_s << u"22"_s << kBadEnd
                                  << u"Edit8"_s;
    QTest::newRow("agents 12 to 12")
        << 4 << u"Button4"_s << u"12"_s << u"12"_s
        << u"Внимание!\r\nОшибка (1) при чтении строки параметра агента с номером 12 !"_s
        << QString();
    // The boxes refuse anything but digits, even pasted; should a text that is no
    // number still get there, nothing happens and nothing is said.
    QTest::newRow("from no number")
        << 3 << u"Button3"_s << u"1a"_s << u"5"_s << QString() << QString();
    QTest::newRow("to no number") << 4 << u"Button4"_s << u"2"_s << u"x"_s << QString()
                                  << QString();
}

void TestTarnRange::checkRange()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, fromText);
    QFETCH(QString, toText);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    TarnFrameFixture fixture;
    fixture.Find<QTabWidget>(u"PageControl1"_s).setCurrentIndex(page);
    auto& from = fixture.Find<QLineEdit>(u"Edit%1"_s.arg(2 * page + 1));
    auto& to = fixture.Find<QLineEdit>(u"Edit%1"_s.arg(2 * page + 2));
    for (auto [box, text] : {std::pair{&from, fromText}, std::pair{&to, toText}})
        box->findChild<KeyRuleValidator*>()->SetTextUnchecked(text);
    auto& pressed = fixture.Find<QPushButton>(button);
    pressed.setFocus();

    pressed.click();
    if (message.isEmpty()) {
        QVERIFY2(fixture.Prompter().shown.isEmpty(),
                 qPrintable(fixture.Prompter().texts().join(u'|')));
    } else {
        const QStringList texts = fixture.Prompter().texts();
        QCOMPARE(texts.size(), 1);
        const bool rangeFault = !focused.isEmpty();
        if (rangeFault) {
            QCOMPARE(texts.first(), message);
        } else {
            // A command that failed: its message and, below it, what the code means.
            QVERIFY2(texts.first().startsWith(message + u"\r\nПорт не открылся"_s),
                     qPrintable(texts.first()));
        }
        QCOMPARE(fixture.Prompter().shown.first().kind,
                 rangeFault ? ScriptedPrompter::Kind::Information : ScriptedPrompter::Kind::Error);
    }
    if (focused.isEmpty())
        QVERIFY(pressed.hasFocus());
    else
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focused);
    // The boxes keep what the user typed.
    QCOMPARE(from.text(), fromText);
    QCOMPARE(to.text(), toText);
}

QTEST_MAIN(TestTarnRange)
#include "tst_tarnrange.moc"
