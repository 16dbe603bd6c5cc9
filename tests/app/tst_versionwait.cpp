// SPDX-License-Identifier: GPL-3.0-or-later
// The version window and the wait window.
#include "app/TFormVersion.h"
#include "app/TFormWait.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Checks the look and the closing of two small frameless windows by finding their child widgets by
// object name. The version window is measured to the pixel and closed by a click on a panel that
// serves as its button. The wait window is placed over an owner of known size and must destroy
// itself when closed.
class TestVersionWait final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionWindow_data();
    void versionWindow();
    void okPanelClosesTheVersionWindow();
    void waitWindow();
};

void TestVersionWait::versionWindow_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("build version") << u"1.0.0.0"_s;
    // A null version must leave the label empty, with the layout the same as for a real one.
    QTest::newRow("no version") << QString();
}

void TestVersionWait::versionWindow()
{
    QFETCH(QString, version);
    TFormVersion window(version);
    window.show();
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window.size(), QSize(304, 158));
    auto* caption = window.findChild<QLabel*>(u"Label1"_s);
    QCOMPARE(caption->text(), u"Версия продукта:"_s);
    // Nothing cut off: the caption lies whole inside its panel.
    QVERIFY(caption->parentWidget()->rect().contains(caption->geometry()));
    // Lying inside the panel is not enough: a label narrower than its size hint would still cut
    // its own text.
    QVERIFY(caption->width() >= caption->sizeHint().width());
    QCOMPARE(window.findChild<QLabel*>(u"Label2"_s)->text(), version);
    const QPixmap picture = window.findChild<QLabel*>(u"Image1"_s)->pixmap();
    QCOMPARE(picture.size(), QSize(139, 76));
    // The picture is drawn, not blank.
    const QImage image = picture.toImage();
    // Compares a point expected in the drawing with one near the corner; a picture of a single
    // colour would give the same value twice.
    QVERIFY(image.pixelColor(20, 50) != image.pixelColor(2, 2));
    // Navy shows as a three-pixel frame around the white panel.
    QCOMPARE(window.findChild<QFrame*>(u"Panel1"_s)->geometry(), QRect(3, 3, 298, 152));
    QCOMPARE(window.findChild<QFrame*>(u"Panel2"_s)->geometry().size(), QSize(145, 25));
}

void TestVersionWait::okPanelClosesTheVersionWindow()
{
    TFormVersion window(u"1.0.0.0"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* inner = window.findChild<QFrame*>(u"Panel3"_s);
    QCOMPARE(inner->frameShadow(), QFrame::Raised);
    QTest::mouseClick(window.findChild<QWidget*>(u"Panel2"_s), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // The inner frame goes from raised to sunken with the click, and stays so after the window has
    // closed.
    QCOMPARE(inner->frameShadow(), QFrame::Sunken);
}

void TestVersionWait::waitWindow()
{
    QWidget owner;
    owner.setGeometry(100, 100, 905, 646);
    owner.show();
    // The guarded pointer turns null when the window is deleted, so the end of the test can see it
    // without touching freed memory.
    QPointer<TFormWait> wait = new TFormWait(&owner);
    wait->show();
    QVERIFY(wait->isWindow());
    QVERIFY(wait->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(wait->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(wait->size(), QSize(334, 78));
    QCOMPARE(wait->geometry().center(), owner.geometry().center());
    QCOMPARE(wait->findChild<QLabel*>(u"Label1"_s)->text(), u"Ждите..."_s);
    QCOMPARE(wait->findChild<QLabel*>(u"Label2"_s)->text(), u"Выполняется длинная операция...."_s);
    QCOMPARE(wait->findChild<QLabel*>(u"Label2"_s)->pos(), QPoint(16, 40));

    wait->close();
    // The deletion comes through the event loop and not within close(), so the check has to wait.
    QTRY_VERIFY(wait.isNull()); // closing destroys it
}

QTEST_MAIN(TestVersionWait)
#include "tst_versionwait.moc"
