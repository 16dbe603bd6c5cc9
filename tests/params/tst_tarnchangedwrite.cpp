// SPDX-License-Identifier: GPL-3.0-or-later
// "Записать изменённые" and "Отменить последнюю запись" of the goods tab
// against kktsim on a pseudo-terminal: what the user is shown and asked, and
// what goes on the line (kktsim's trace).

#include "RegisterRequest.h"
#include "RegisterRig.h"
#include "ScriptedPrompter.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "ui/params/TFrameSetTarn.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGoodsPage = 1;
constexpr int kItems = GoodsSchema::kItemCount;
// Each time the changed goods are to be written or undone after a snapshot exists, this many read
// requests are expected on the line first.
constexpr int kSpotChecks = 18;
// Goods cells are addressed by column first and then by item number.
constexpr int kPrice = GoodsSchema::GridColumn::Price;

} // namespace

// Each test and each data row gets a new simulated register, a new frame and an empty data
// directory. The tests click the frame's buttons by object name, then compare the texts the
// prompter collected with the requests the simulator received.
class TestTarnChangedWrite final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void buttonBelongsToTheGoodsTab();
    void writesOnlyWhatChangedAfterThePreview();
    void withoutSnapshotTheWholeWriteIsOffered_data();
    void withoutSnapshotTheWholeWriteIsOffered();
    void undoWritesBackTheLastChanges();

private:
    void showGoods() const;
    // The whole base through "Записать в ККТ", which keeps the snapshot.
    void writeWhole();
    QPushButton& button(const QString& name) const;
    QList<QByteArray> requestsSince(qsizetype before) const;

    QTemporaryDir m_dataHome;
    ScriptedPrompter m_prompter;
    // The frame is built from the rig's link and settings, so it is declared after the rig and
    // destroyed before it, in the same order as in cleanup().
    std::unique_ptr<RegisterRig> m_rig;
    std::unique_ptr<TFrameSetTarn> m_frame;
};

void TestTarnChangedWrite::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    // Snapshots of this run's registers only.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
}

void TestTarnChangedWrite::init()
{
    // A snapshot left by the test before would spoil the case that expects none. The whole
    // directory goes, not only its files.
    QDir(m_dataHome.path()).removeRecursively();
    m_prompter.clear();
    // The queued answers are emptied separately from the texts. A question asked with no answer
    // queued counts as accepted, which several writes below rely on.
    m_prompter.confirmAnswers.clear();
    m_rig = std::make_unique<RegisterRig>();
    // The rig has to run before its link and settings are handed to the frame.
    QVERIFY(m_rig->start());
    m_frame = std::make_unique<TFrameSetTarn>(m_prompter, m_rig->link(), m_rig->settings());
    m_frame->InitGrids();
    // The frame must be shown, because isVisible() is false for the children of a hidden window.
    m_frame->show();
    StringGridModel& goods = m_frame->GoodsModel();
    for (int item = 1; item <= kItems; ++item) {
        goods.SetCells(1, item, u"ТОВАР %1"_s.arg(item));
        // Prices run from 1.00 to 300.00 and start over: item 7 costs 8.00, item 40 costs 41.00.
        // The previews quoted in the tests follow from this.
        goods.SetCells(kPrice, item, u"%1.00"_s.arg(item % 300 + 1));
    }
}

void TestTarnChangedWrite::cleanup()
{
    // The frame goes first, while the link it was given still exists.
    m_frame.reset();
    QVERIFY(m_rig->stop());
}

void TestTarnChangedWrite::showGoods() const
{
    m_frame->findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(kGoodsPage);
}

void TestTarnChangedWrite::writeWhole()
{
    showGoods();
    // The two fields get 1 and the number of items, so the write spans the entire base.
    m_frame->findChild<QLineEdit*>(u"Edit3"_s)->setText(u"1"_s);
    m_frame->findChild<QLineEdit*>(u"Edit4"_s)->setText(QString::number(kItems));
    button(u"Button3"_s).click();
    // A full write asks and reports nothing through the prompter, so later checks start with no
    // texts.
    QCOMPARE(m_prompter.texts(), QStringList());
}

QPushButton& TestTarnChangedWrite::button(const QString& name) const
{
    // The name has to be that of a button in the frame, as the result is used without a test for
    // null.
    return *m_frame->findChild<QPushButton*>(name);
}

QList<QByteArray> TestTarnChangedWrite::requestsSince(qsizetype before) const
{
    // The simulator keeps every frame since its start. A caller notes the count before an action,
    // and the frames from that position on belong to the action.
    return m_rig->sim().rxFrames().mid(before);
}

void TestTarnChangedWrite::buttonBelongsToTheGoodsTab()
{
    QTabWidget& tabs = *m_frame->findChild<QTabWidget*>(u"PageControl1"_s);
    // The frame opens on another page, so the button is hidden at first.
    QVERIFY(!button(u"writeChangedButton"_s).isVisible());
    tabs.setCurrentIndex(kGoodsPage);
    QVERIFY(button(u"writeChangedButton"_s).isVisible());
    // The text still holds the ampersand that marks the shortcut letter.
    QCOMPARE(button(u"writeChangedButton"_s).text(), u"Записать из&менённые"_s);
    tabs.setCurrentIndex(0);
    QVERIFY(!button(u"writeChangedButton"_s).isVisible());
}

void TestTarnChangedWrite::writesOnlyWhatChangedAfterThePreview()
{
    writeWhole();
    StringGridModel& goods = m_frame->GoodsModel();
    goods.SetCells(kPrice, 40, u"99.99"_s);
    goods.SetCells(kPrice, 41, u"42.0"_s); // item 41 already costs 42.00: no change
    goods.SetCells(1, 5000, u"КЕФИР"_s);
    // Taken after the full write, so that its frames are not counted.
    const qsizetype before = m_rig->sim().rxFrames().size();

    // The preview refused: only the spot check went out.
    m_prompter.confirmAnswers.enqueue(false);
    button(u"writeChangedButton"_s).click();
    const QString preview = u"Будет записано товаров: 2\n"
                            "цена: 1, наименование: 1, штрих-код: 0, новые: 0, очищаемые: 0\n"
                            "товар 40: цена «41.00» → «99.99»\n"
                            "товар 5000: наименование «ТОВАР 5000» → «КЕФИР»\n\nЗаписать?"_s;
    QCOMPARE(m_prompter.texts(), QStringList{preview});
    // Eighteen reads among eighteen frames in all: nothing was written after the refusal.
    QCOMPARE(GoodsReadCount(requestsSince(before)), kSpotChecks);
    QCOMPARE(requestsSince(before).size(), kSpotChecks);

    m_prompter.clear();
    button(u"writeChangedButton"_s).click();
    QCOMPARE(m_prompter.texts(), QStringList{preview});
    const QList<QByteArray> sent = requestsSince(before);
    // The starting point was not moved, so the refused attempt counts too: 18 reads for it, 18 for
    // the accepted one and 2 writes make 38.
    QCOMPARE(sent.size(), 2 * kSpotChecks + 2);
    // Item 41 is missing here since "42.0" and "42.00" are the same price.
    QCOMPARE(WrittenGoodsItems(sent), QList<int>({40, 5000}));

    // The register holds the grid now: nothing is left to write.
    m_prompter.clear();
    button(u"writeChangedButton"_s).click();
    QCOMPARE(m_prompter.texts(), QStringList{u"Нет изменённых товаров"_s});
}

void TestTarnChangedWrite::withoutSnapshotTheWholeWriteIsOffered_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("declined") << false;
    QTest::newRow("accepted") << true;
}

void TestTarnChangedWrite::withoutSnapshotTheWholeWriteIsOffered()
{
    QFETCH(bool, accept);
    showGoods();
    m_prompter.confirmAnswers.enqueue(accept);
    button(u"writeChangedButton"_s).click();
    // With value(0) a missing question gives an empty text and a plain failure, where an index
    // into an empty list would stop the program.
    QCOMPARE(m_prompter.texts().value(0),
             u"Нет сохранённого снимка содержимого ККТ (порт %1, номер ККТ 0)\r\n"
             "Записать базу в ККТ целиком?"_s.arg(m_rig->settings().Port.Name));
    QCOMPARE(m_prompter.texts().size(), 1);
    // No full write came before, so all frames since the start of the rig are looked at.
    const QList<int> written = WrittenGoodsItems(m_rig->sim().rxFrames());
    QCOMPARE(written.size(), accept ? kItems : 0);
    // Every frame has to be a write of an item. Without a snapshot there is nothing to compare
    // with, so no spot check goes out.
    QCOMPARE(m_rig->sim().rxFrames().size(), written.size());
    if (!accept)
        return;
    // Now the register's snapshot is there.
    m_prompter.clear();
    button(u"writeChangedButton"_s).click();
    QCOMPARE(m_prompter.texts(), QStringList{u"Нет изменённых товаров"_s});
}

void TestTarnChangedWrite::undoWritesBackTheLastChanges()
{
    writeWhole();
    m_frame->GoodsModel().SetCells(kPrice, 7, u"70.00"_s);
    m_frame->GoodsModel().SetCells(kPrice, 8, u"80.00"_s);
    button(u"writeChangedButton"_s).click();
    // The first write of the changes lies before this point, so only the traffic of the undo is
    // counted.
    const qsizetype before = m_rig->sim().rxFrames().size();

    m_prompter.clear();
    // The action is triggered directly, without opening a menu. The undo asks with the same kind
    // of preview, now from the new prices back to those of init().
    m_frame->findChild<QAction*>(u"undoLastWriteAction"_s)->trigger();
    QCOMPARE(m_prompter.texts(),
             QStringList{u"Будет записано товаров: 2\n"
                         "цена: 2, наименование: 0, штрих-код: 0, новые: 0, очищаемые: 0\n"
                         "товар 7: цена «70.00» → «8.00»\n"
                         "товар 8: цена «80.00» → «9.00»\n\nЗаписать?"_s});
    const QList<QByteArray> sent = requestsSince(before);
    // The undo makes the same spot check before it writes as a write of changes does.
    QCOMPARE(GoodsReadCount(sent), kSpotChecks);
    QCOMPARE(WrittenGoodsItems(sent), QList<int>({7, 8}));
    // The grid keeps what the user typed; writing it again is the change now.
    QCOMPARE(m_frame->GoodsModel().Cells(kPrice, 7), u"70.00"_s);
    m_prompter.clear();
    // The answer is a refusal, so this last step shows the preview but does not change the
    // register.
    m_prompter.confirmAnswers.enqueue(false);
    button(u"writeChangedButton"_s).click();
    QVERIFY(m_prompter.texts().value(0).startsWith(u"Будет записано товаров: 2\n"_s));
}

// Widgets need a full QApplication, unlike the tests of plain functions.
QTEST_MAIN(TestTarnChangedWrite)
#include "tst_tarnchangedwrite.moc"
