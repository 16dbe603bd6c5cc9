// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file through the main window's "Файл" menu: every mirrored
// cell of both frames saved and loaded back, open editors, the wait window and
// the hourglass around the file work, cancels and failures.
#include "ui/gsm/GsmGridView.h"
#include "ScriptedPrompter.h"
#include "params/StringGridModel.h"
#include "app/TFormMain.h"
#include "app/TFormWait.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"
#include "common/Windows1251.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Zero-based index of the PageControl1 page that openEditorsAreSaved() selects before it edits the
// SGBase table.
constexpr int kGoodsTab = 1;

// The cells the configuration file mirrors: grid, columns 1..lastColumn of rows
// 1..lastRow.
struct MirroredCells
{
    // Not owned: it points into a frame of the fixture's window and is valid only as long as that
    // window.
    StringGridModel* grid;
    int lastColumn;
    int lastRow;
};

// Notes whether the wait window came up and what the cursor was at that moment.
class WaitWindowWatch final : public QObject
{
public:
    // A filter on the application object sees the events of every object in the GUI thread, so the
    // wait window needs no pointer here, although it does not exist yet. An instance therefore has
    // to be created before the save or load it watches.
    WaitWindowWatch() { qApp->installEventFilter(this); }
    ~WaitWindowWatch() override { qApp->removeEventFilter(this); }

    bool shown = false;
    // Stays empty both when no wait window appeared and when it appeared without an override
    // cursor, so a comparison with Qt::WaitCursor fails in either case.
    std::optional<Qt::CursorShape> cursorWhileShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TFormWait*>(watched)) {
            shown = true;
            if (const QCursor* cursor = QGuiApplication::overrideCursor())
                cursorWhileShown = cursor->shape();
        }
        // Lets the event travel on; returning true would swallow the Show event and change the
        // behaviour under test.
        return false;
    }
};

// A started main window in its own program folder, with both frames' grids at
// hand and the wait window's pause cut short.
class ConfigFixture
{
public:
    ConfigFixture()
        : m_window(m_dir.path(), m_prompter, [](const QString&) { return QStringList{u"COM1"_s}; })
    {
        // Without a pause the tests that do not measure time run at full speed;
        // waitWindowAndHourglassAroundTheFileWork() sets its own value afterwards.
        m_window.SetConfigPause(0ms);
        m_window.show();
        // "Сохранить конфигурацию" is enabled once a frame has been shown.
        m_window.ShowFrame(m_window.SetTarnFrame());
    }

    TFormMain& Window() { return m_window; }
    ScriptedPrompter& Prompter() { return m_prompter; }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    // The answer is queued before the action is triggered, so it is waiting when the file dialog
    // is asked for. An empty name plays the part of a cancelled dialog.
    void Save(const QString& fileName)
    {
        m_prompter.fileNames.enqueue(fileName);
        m_window.findChild<QAction*>(u"N7"_s)->trigger();
    }
    void Load(const QString& fileName)
    {
        m_prompter.fileNames.enqueue(fileName);
        m_window.findChild<QAction*>(u"N8"_s)->trigger();
    }

    // The message boxes shown, file dialogs left out.
    QStringList Messages() const
    {
        QStringList texts;
        // Every prompt is recorded in one list, so the file dialogs have to be skipped for a test
        // to state that no message appeared.
        for (const ScriptedPrompter::Shown& box : m_prompter.shown)
            if (box.kind != ScriptedPrompter::Kind::OpenFile &&
                box.kind != ScriptedPrompter::Kind::SaveFile)
                texts.append(box.text);
        return texts;
    }

    StringGridModel& Gsm() { return m_window.GsmFrame()->GsmGrid(); }
    TFrameSetTarn& Tarn() { return *m_window.SetTarnFrame(); }

    // The position in this list, 0 to 5, is the grid number handed to the text functions. The
    // sizes add up to 6 + 48 + 30000 + 32 + 42 + 24 = 30152 cells, nearly all of them goods.
    // Agents row 12 belongs here although the file has no key for it, because a load sets it from
    // the record.
    QList<MirroredCells> Mirrored()
    {
        return {{&Gsm(), 1, 6},
                {&Tarn().OperModel(), 8, 6},
                {&Tarn().GoodsModel(), 5, 6000},
                {&Tarn().GroupsModel(), 4, 8},
                {&Tarn().ClicheModel(), 2, 21},
                {&Tarn().AgentsModel(), 2, 12}};
    }

    // Every mirrored cell gets a text of its own made by text(grid, column, row).
    template <typename Text> void FillMirrored(Text text)
    {
        // Counts the grids in the order of Mirrored(), as FirstDifference() does, so the same text
        // function yields the same text for a cell when filling and when checking.
        int gridNumber = 0;
        for (const MirroredCells& cells : Mirrored()) {
            for (int row = 1; row <= cells.lastRow; ++row)
                for (int column = 1; column <= cells.lastColumn; ++column)
                    cells.grid->SetCells(column, row, text(gridNumber, column, row));
            ++gridNumber;
        }
    }

    // The first mirrored cell whose text differs from text(grid, column, row),
    // described; empty when all agree.
    template <typename Text> QString FirstDifference(Text text)
    {
        int gridNumber = 0;
        for (const MirroredCells& cells : Mirrored()) {
            for (int row = 1; row <= cells.lastRow; ++row) {
                for (int column = 1; column <= cells.lastColumn; ++column) {
                    const QString expected = text(gridNumber, column, row);
                    const QString actual = cells.grid->Cells(column, row);
                    // The arg() overload with several strings replaces all markers in one pass, so
                    // a '%' followed by a digit in a cell's text is not mistaken for another
                    // marker.
                    if (actual != expected)
                        return u"grid %1 cell %2,%3: \"%4\" instead of \"%5\""_s.arg(
                            QString::number(gridNumber), QString::number(column),
                            QString::number(row), actual, expected);
                }
            }
            ++gridNumber;
        }
        return {};
    }

    // Opens the cell editor at column, row of a grid view and types text into it
    // without leaving the cell.
    static void TypeWithoutLeaving(QTableView& view, int column, int row, const QString& text)
    {
        // The model index takes row before column, the reverse of Cells() and SetCells().
        const QModelIndex cell = view.model()->index(row, column);
        view.scrollTo(cell);
        view.setCurrentIndex(cell);
        // Making the cell current may already have opened its editor, depending on the view's edit
        // triggers; edit() is called only when that did not happen.
        if (!view.indexWidget(cell))
            view.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
        // A failure here returns only from this helper. The test is marked as failed, but the
        // calling function goes on with its next statement.
        QVERIFY(editor);
        // Sets the text in the line edit without committing it to the model, so a save has to
        // fetch it from the open editor.
        editor->setText(text);
    }

    // Looks for the object, not its visibility, so a window that is hidden but not yet deleted
    // still counts. Callers that need it gone therefore retry with QTRY_VERIFY.
    bool WaitWindowGone() const { return !m_window.findChild<TFormWait*>(); }

private:
    // The order of these members matters: the window is constructed from the folder's path and the
    // prompter, so it comes last. On destruction it goes first, before the folder is removed from
    // disk.
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    TFormMain m_window;
};

// Distinct texts with what files tend to lose: spaces at either end, empty
// cells, Cyrillic, the characters of the ini form.
QString Prepared(int grid, int column, int row)
{
    // Tested before the row rule, so it wins where both apply: column 2 of row 5 adds up to 7 and
    // is empty, while column 1 of row 5 in grid 0 gives "  Товар =0;1[5]  ". Column 1 of row 1 in
    // that grid gives "0.1.1 Ёж".
    if ((row + column) % 7 == 0)
        return {};
    if (row % 5 == 0)
        return u"  Товар =%1;%2[%3]  "_s.arg(grid).arg(column).arg(row);
    return u"%1.%2.%3 Ёж"_s.arg(grid).arg(column).arg(row);
}

// Takes the same arguments as Prepared() so that either can be passed on. Prepared() produces no
// "x", so a cell that a load leaves out shows up as a difference.
QString Overwritten(int, int, int)
{
    return u"x"_s;
}

} // namespace

// Each test builds its own ConfigFixture with a fresh folder and window, so no test depends on
// files or cells left by another.
class TestMainConfig final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveThenLoadRestoresEveryMirroredCell();
    void fileHoldsTheKeysUnderTheirNames();
    void openEditorsAreSaved();
    void waitWindowAndHourglassAroundTheFileWork_data();
    void waitWindowAndHourglassAroundTheFileWork();
    void cancelChangesNothing();
    void failingSaveReportsAndKeepsTheRecord();
    void loadingANameThatIsNoFileChangesNothing();
    void loadAddsTheDefaultExtension();
};

void TestMainConfig::saveThenLoadRestoresEveryMirroredCell()
{
    ConfigFixture fixture;
    fixture.FillMirrored(Prepared);
    // Row 7 here and column 5 of the groups below lie outside the ranges in Mirrored(). They take
    // one value before the save and another before the load, which shows whether the load touches
    // them.
    fixture.Gsm().SetCells(1, 7, u"row 7 before"_s);
    fixture.Tarn().GroupsModel().SetCells(5, 3, u"3 taxation before"_s);
    const QString path = fixture.FilePath(u"shop.conf"_s);
    fixture.Save(path);
    QVERIFY2(fixture.Messages().isEmpty(), qPrintable(fixture.Messages().join(u'|')));
    // One prompt in total: the save dialog, with no message box before or after it.
    QCOMPARE(fixture.Prompter().shown.size(), 1);
    QCOMPARE(fixture.Prompter().shown.first().kind, ScriptedPrompter::Kind::SaveFile);
    QCOMPARE(fixture.Prompter().shown.first().text, u"Байлы конфигурации (*.conf)"_s);
    QVERIFY(QFile::exists(path));

    // Wipes out the saved texts, so that the comparison after the load can succeed only through
    // restored values.
    fixture.FillMirrored(Overwritten);
    fixture.Gsm().SetCells(1, 7, u"row 7 after"_s);
    fixture.Tarn().GroupsModel().SetCells(5, 3, u"3 taxation after"_s);
    fixture.Load(path);

    QVERIFY(fixture.Messages().isEmpty());
    QCOMPARE(fixture.Prompter().shown.last().kind, ScriptedPrompter::Kind::OpenFile);
    QCOMPARE(fixture.Prompter().shown.last().text, u"Байлы конфигурации (*.conf)"_s);
    const QString difference = fixture.FirstDifference(Prepared);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // What the file does not carry keeps what it showed before the load.
    QCOMPARE(fixture.Gsm().Cells(1, 7), u"row 7 after"_s);
    QCOMPARE(fixture.Tarn().GroupsModel().Cells(5, 3), u"3 taxation after"_s);
    // Nothing else moved: the frame shown stays.
    QCOMPARE(fixture.Window().CurrentFrame(), &fixture.Tarn());
}

void TestMainConfig::fileHoldsTheKeysUnderTheirNames()
{
    ConfigFixture fixture;
    fixture.Gsm().SetCells(1, 1, u"10.0.0.1"_s);
    // Row 6000 is the last goods row, so this also checks that the file reaches the end of the
    // grid.
    fixture.Tarn().GoodsModel().SetCells(1, 6000, u"Последний"_s);
    fixture.Tarn().AgentsModel().SetCells(1, 12, u"Двенадцатый"_s);
    const QString path = fixture.FilePath(u"keys.conf"_s);
    fixture.Save(path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Compared as raw bytes, which pins down the encoding, the line ends, the \x7F around each
    // value and the place of this key at the very start. The literal is split after \x7F because a
    // hex escape takes in all the hex digits that follow, and the address begins with some.
    QVERIFY(bytes.startsWith(Windows1251::encode(u"[GSM]\r\nИмя сервера ОФД=\x7F"
                                                 u"10.0.0.1\x7F\r\n")));
    // Section numbers count from zero while grid rows count from one, so row 6000 is found under
    // #5999.
    QVERIFY(bytes.contains(Windows1251::encode(u"[CFGKKT_ТОВАР_#5999]\r\nНаименование=\x7F"
                                               u"Последний\x7F\r\n")));
    // Row 12 of the agents has no key; the record keeps it from the save.
    QVERIFY(!bytes.contains(Windows1251::encode(u"Двенадцатый")));
    // The record is indexed by row and then column, both from zero: column 1 of row 12 becomes
    // [11][0].
    QCOMPARE(fixture.Window().Config().Tarn.Agent[11][0], u"Двенадцатый"_s);

    // A load sets agents row 12 from the record: the value of the last save.
    fixture.Tarn().AgentsModel().SetCells(1, 12, u"changed"_s);
    fixture.Load(path);
    QCOMPARE(fixture.Tarn().AgentsModel().Cells(1, 12), u"Двенадцатый"_s);
}

void TestMainConfig::openEditorsAreSaved()
{
    ConfigFixture fixture;
    // Brings the page with the goods table to the front before an editor is opened in it.
    fixture.Window().findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(kGoodsTab);
    auto* goods = fixture.Tarn().findChild<QTableView*>(u"SGBase"_s);
    ConfigFixture::TypeWithoutLeaving(*goods, 1, 4, u"НАБРАНО"_s);
    // Changes the frame while the goods editor still holds uncommitted text. The save then meets
    // one edit in a frame no longer shown and one in the current frame.
    fixture.Window().ShowFrame(fixture.Window().GsmFrame());
    auto* gsm = fixture.Window().GsmFrame()->findChild<GsmGridView*>(u"sgGsm"_s);
    ConfigFixture::TypeWithoutLeaving(*gsm, 1, 5, u"internet.ru"_s);

    fixture.Save(fixture.FilePath(u"edited.conf"_s));

    // Grid row 4 is index 3 in the record, and row 5 of the other grid is index 4.
    QCOMPARE(fixture.Window().Config().Tarn.PredmRasch[3][0], u"НАБРАНО"_s);
    QCOMPARE(fixture.Window().Config().Gsm[4], u"internet.ru"_s);
    QVERIFY(fixture.Messages().isEmpty());
}

void TestMainConfig::waitWindowAndHourglassAroundTheFileWork_data()
{
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fails");
    QTest::newRow("save") << false << u"wait.conf"_s << false;
    QTest::newRow("load") << true << u"wait.conf"_s << false;
    // The folder "absent" is not created, so the file cannot be opened for writing. The wait
    // window and cursor are held to the same checks as in the successful rows.
    QTest::newRow("save into a folder that does not exist")
        << false << u"absent/wait.conf"_s << true;
}

void TestMainConfig::waitWindowAndHourglassAroundTheFileWork()
{
    QFETCH(bool, load);
    QFETCH(QString, fileName);
    QFETCH(bool, fails);
    ConfigFixture fixture;
    const QString path = fixture.FilePath(fileName);
    // A load needs an existing file. The wait window of this preparing save must be gone before
    // the watch is installed, or the checks could mistake it for the one the load brings up.
    if (load) {
        fixture.Save(path);
        QTRY_VERIFY(fixture.WaitWindowGone());
    }
    constexpr auto kPause = 60ms;
    fixture.Window().SetConfigPause(kPause);
    const WaitWindowWatch watch;
    QElapsedTimer elapsed;
    elapsed.start();

    if (load)
        fixture.Load(path);
    else
        fixture.Save(path);

    // Triggering the action returns only after the file work, so the time measured includes the
    // pause. Only the lower bound is checked, since a slow machine may take much longer.
    QVERIFY(elapsed.elapsed() >= kPause.count());
    QVERIFY(watch.shown);
    QCOMPARE(watch.cursorWhileShown, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    // Null means that every override cursor set has been restored, on the failing path too.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTRY_VERIFY(fixture.WaitWindowGone());
    QCOMPARE(fixture.Messages().size(), fails ? 1 : 0);
}

void TestMainConfig::cancelChangesNothing()
{
    ConfigFixture fixture;
    fixture.FillMirrored(Prepared);
    const WaitWindowWatch watch;

    fixture.Save(QString());
    fixture.Load(QString());

    QVERIFY(!watch.shown);
    QVERIFY(fixture.Messages().isEmpty());
    // Both files are in the folder without any configuration having been saved. The exact list
    // would reveal a file written in spite of the cancel.
    QCOMPARE(QDir(fixture.FilePath(QString())).entryList(QDir::Files),
             (QStringList{u"ProgSett.ini"_s, u"Scan.cfg"_s}));
    const QString difference = fixture.FirstDifference(Prepared);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestMainConfig::failingSaveReportsAndKeepsTheRecord()
{
    ConfigFixture fixture;
    fixture.FillMirrored(Prepared);
    const QString good = fixture.FilePath(u"good.conf"_s);
    fixture.Save(good);
    QFile goodFile(good);
    QVERIFY(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    // Closed so that opening it again below reads from the start, and so that no handle is held
    // during the failing save.
    goodFile.close();

    // The grids now differ from the good file, so a save that wrote to the previous path would
    // change its bytes.
    fixture.FillMirrored(Overwritten);
    const QString bad = fixture.FilePath(u"absent/bad.conf"_s);
    fixture.Save(bad);

    QCOMPARE(fixture.Messages().size(), 1);
    QCOMPARE(fixture.Prompter().shown.last().kind, ScriptedPrompter::Kind::Error);
    // The message shows the path with the platform's separators, so the expected path is converted
    // in the same way before the search.
    QVERIFY2(fixture.Prompter().shown.last().text.contains(QDir::toNativeSeparators(bad)),
             qPrintable(fixture.Prompter().shown.last().text));
    QVERIFY(!QFileInfo::exists(bad));
    QVERIFY(goodFile.open(QIODevice::ReadOnly));
    QCOMPARE(goodFile.readAll(), goodBytes);
    // The grids are untouched by the failed save.
    const QString difference = fixture.FirstDifference(Overwritten);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestMainConfig::loadingANameThatIsNoFileChangesNothing()
{
    ConfigFixture fixture;
    fixture.FillMirrored(Prepared);
    const WaitWindowWatch watch;
    const QString missing = fixture.FilePath(u"missing.conf"_s);
    // A folder whose name ends in .conf exists but is not a file, so a mere check for existence
    // would let it through.
    QVERIFY(QDir(fixture.FilePath(QString())).mkdir(u"folder.conf"_s));

    fixture.Load(missing);
    fixture.Load(fixture.FilePath(u"folder.conf"_s));

    // Exactly two messages in the order of the loads, each naming its own path.
    QCOMPARE(fixture.Messages(),
             (QStringList{u"Файл конфигурации не найден:\r\n"_s + QDir::toNativeSeparators(missing),
                          u"Файл конфигурации не найден:\r\n"_s +
                              QDir::toNativeSeparators(fixture.FilePath(u"folder.conf"_s))}));
    // The name is rejected before the file work begins, so the wait window does not come up.
    QVERIFY(!watch.shown);
    const QString difference = fixture.FirstDifference(Prepared);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestMainConfig::loadAddsTheDefaultExtension()
{
    ConfigFixture fixture;
    fixture.FillMirrored(Prepared);
    fixture.Save(fixture.FilePath(u"typed.conf"_s));
    fixture.FillMirrored(Overwritten);

    // Only typed.conf exists. Without the added extension the load would report a missing file and
    // leave "x" in the cells.
    fixture.Load(fixture.FilePath(u"typed"_s));

    QVERIFY(fixture.Messages().isEmpty());
    const QString difference = fixture.FirstDifference(Prepared);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(TestMainConfig)
#include "tst_mainconfig.moc"
