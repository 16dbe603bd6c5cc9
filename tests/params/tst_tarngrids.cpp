// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter editor as start-up leaves it: its tabs, grids, headings, widths,
// row labels and defaults; the tab show events; going to a goods item; and the
// menu of the 1C button.
#include "params/StringGridModel.h"
#include "TarnFrameFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The font name that start-up puts into the font columns. It is shared by the rows of grid_data(),
// which compare it as cell text.
const QString kNarrow = u"Узкий"_s;

// Makes row labels counted from 1: Numbers(3) gives "1", "2", "3", and 0 gives an empty list. The
// operators, goods and groups grids are labelled this way.
QStringList Numbers(int count)
{
    QStringList numbers;
    for (int n = 1; n <= count; ++n)
        numbers.append(QString::number(n));
    return numbers;
}

} // namespace

// The tests look at a newly built frame and find its controls by object name. Those names are
// therefore part of what is checked: renaming a control in the frame breaks the lookup here.
class TestTarnGrids final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void grid_data();
    void grid();
    void tabsAndControls();
    void tabShowEvents();
    void goToItem_data();
    void goToItem();
    void popupMenu();
    void accessibleNames_data();
    void accessibleNames();

private:
    // Owned here and replaced for each test and data row. References taken from it, such as grids,
    // boxes and the frame, are valid just until cleanup().
    std::unique_ptr<TarnFrameFixture> m_fixture;
};

void TestTarnGrids::init()
{
    m_fixture = std::make_unique<TarnFrameFixture>();
}

void TestTarnGrids::cleanup()
{
    // The frame is destroyed here and not at the next init(), so no window of one test is still
    // open while the next one builds its own and checks the focus.
    m_fixture.reset();
}

// Describes the five grids as data. Headings and widths have one entry for each column, column 0
// included, while defaults starts at column 1 and is therefore one entry shorter. grid() indexes
// the lists on that basis.
void TestTarnGrids::grid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<int>>("widths");    // -1: hidden
    QTest::addColumn<QStringList>("labels");   // column 0 of rows 1 to n
    QTest::addColumn<QStringList>("defaults"); // columns 1 and on of every data row

    // A list with a single entry; the groups row below takes its front() as the default of column
    // 3.
    const QStringList features{u"00 - Временный запрет работы секционной клавиши"_s};
    // Nine columns: the operator number, three lines each followed by its font, then the password
    // and the INN. The empty braces in defaults stand for cells that start empty.
    QTest::newRow("operators") << u"sgOper"_s << 0
                               << QStringList{u"Опер. №"_s,    u"Должность"_s,
                                              u"Шрифт"_s,      u"Фамилия (строка 1)"_s,
                                              u"Шрифт"_s,      u"Фамилия (строка 2)"_s,
                                              u"Шрифт"_s,      u"Пароль"_s,
                                              u"ИНН кассира"_s}
                               << QList<int>{55, 160, 65, 160, 65, 160, 65, 75, 80} << Numbers(6)
                               << QStringList{{}, kNarrow, {}, kNarrow, {}, kNarrow, {}, {}};
    // The largest grid, with 6000 labelled rows. Its last row number is also the upper limit that
    // goToItem() and the range box Edit4 work with.
    QTest::newRow("goods") << u"SGBase"_s << 1
                           << QStringList{u"Код товара"_s, u"Наименование"_s,    u"Тип шрифта"_s,
                                          u"Штрих-код"_s,  u"Цена за единицу"_s, u"Отдел/Услуга"_s}
                           << QList<int>{82, 500, 100, 155, 155, 200} << Numbers(6000)
                           << QStringList{{}, kNarrow, {}, {}, {}};
    // The seventh column has an empty heading and the width -1. It still exists in the model and
    // has a default to compare, but the view must not show it.
    QTest::newRow("groups")
        << u"sgUsl"_s << 2
        << QStringList{u"№"_s,
                       u"Наименование отдела/услуги "_s,
                       u"Шрифт"_s,
                       u"Признак предмета расчета"_s,
                       u"Номер налога"_s,
                       u"Система налогооблажения"_s,
                       {}}
        << QList<int>{35, 250, 85, 290, 180, 175, -1} << Numbers(8)
        << QStringList{{}, kNarrow, features.front(), u"1 - Ставка НДС 18%"_s, u"1 - Общая"_s, {}};
    // The labels are compared as they stand, including the uneven runs of blanks after the
    // numbers, so tidying them in the program means changing this list too.
    QTest::newRow("cliche") << u"sgKl"_s << 3
                            << QStringList{u"Строка №"_s, u"Наименование"_s, u"Шрифт"_s}
                            << QList<int>{250, 400, 150}
                            << QStringList{u"1.     Имя пользователя #1"_s,
                                           u"2.     Имя пользователя #2"_s,
                                           u"3.     Имя пользователя #3"_s,
                                           u"4.     Имя пользователя #4"_s,
                                           u"5.     Имя пользователя #5"_s,
                                           u"6.     Адрес расчетов #1"_s,
                                           u"7.     Адрес расчетов #2"_s,
                                           u"8.     Адрес расчетов #3"_s,
                                           u"9.     Адрес расчетов #4"_s,
                                           u"10.    Адрес расчетов #5"_s,
                                           u"11.   Место расчетов #1"_s,
                                           u"12.   Место расчетов #2"_s,
                                           u"13.   Место расчетов #3"_s,
                                           u"14.   Место расчетов #4"_s,
                                           u"15.   Реклама #1"_s,
                                           u"16.   Наименование ОФД #1"_s,
                                           u"17.   Наименование ОФД #2"_s,
                                           u"18.   Сайт налогового органа #1"_s,
                                           u"19.   Сайт налогового органа #2"_s,
                                           u"20.   Электронная почта отправителя #1"_s,
                                           u"21.   Электронная почта отправителя #2"_s}
                            << QStringList{{}, kNarrow};
    // Here the label in column 0 says what a row's value means, so the rows are not alike as goods
    // rows are: the fifth holds an INN, others hold telephones, addresses and names.
    QTest::newRow("agents") << u"sgAgents"_s << 4
                            << QStringList{u"Параметр"_s, u"Значение"_s, u"Шрифт"_s}
                            << QList<int>{350, 250, 150}
                            << QStringList{u"1.  Телефон поставщика"_s,
                                           u"2.  Телефон платежного агента"_s,
                                           u"3.  Телефон оператора по приему платежей"_s,
                                           u"4.  Телефон оператора перевода"_s,
                                           u"5.  ИНН оператора перевода"_s,
                                           u"6.  Адрес оператора перевода (строка #1)"_s,
                                           u"7.  Адрес оператора перевода (строка #2)"_s,
                                           u"8.  Адрес оператора перевода (строка #3)"_s,
                                           u"9.  Адрес оператора перевода (строка #4)"_s,
                                           u"10. Наименование оператора перевода (строка #1)"_s,
                                           u"11. Наименование оператора перевода (строка #2)"_s,
                                           u"12. Операция платежного агента"_s}
                            << QStringList{{}, kNarrow};
}

// Compares the cells in the model and then what the view makes of them, so a wrong text can be
// told from a wrong display.
void TestTarnGrids::grid()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(QStringList, headings);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, defaults);

    QTableView& view = m_fixture->Grid(name);
    const StringGridModel& cells = m_fixture->Cells(name);
    // The grid has to be a direct child of its tab page. With a widget in between, indexOf() would
    // return -1 and the comparison would fail.
    QCOMPARE(m_fixture->Find<QTabWidget>(u"PageControl1"_s).indexOf(view.parentWidget()), page);

    QCOMPARE(cells.ColCount(), headings.size());
    // The extra row is row 0, which holds the headings. For the goods grid that makes 6001 rows.
    QCOMPARE(cells.RowCount(), labels.size() + 1);
    QCOMPARE(view.model()->rowCount(), labels.size() + 1); // no row after the last item
    for (int column = 0; column < headings.size(); ++column) {
        QCOMPARE(cells.Cells(column, 0), headings[column]);
        // The headers show row 0 and column 0, so they stay in view while scrolling.
        QCOMPARE(view.model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
    }
    // Row 0 and column 0 would otherwise appear twice, once as headers and once as ordinary cells.
    QVERIFY(view.isRowHidden(0));
    QVERIFY(view.isColumnHidden(0));
    // Column 0 is hidden, so its design width belongs to the vertical header that shows the
    // labels. The loop over the other widths starts at 1 for that reason.
    QCOMPARE(view.verticalHeader()->width(), widths[0]);
    for (int column = 1; column < widths.size(); ++column) {
        // A negative width marks a column that must be hidden. Qt reports a section size of 0 for
        // a hidden section, whatever width it had before.
        if (widths[column] < 0) {
            QVERIFY2(view.isColumnHidden(column), "the hidden column can be seen");
            QCOMPARE(view.horizontalHeader()->sectionSize(column), 0);
        } else {
            QVERIFY(!view.isColumnHidden(column));
            QCOMPARE(view.columnWidth(column), widths[column]);
        }
    }
    // Data rows count from 1 but the lists from 0, hence the row - 1 and column - 1 below. All
    // rows are visited, so for goods this covers 6000 rows of five cells.
    for (int row = 1; row <= labels.size(); ++row) {
        QCOMPARE(cells.Cells(0, row), labels[row - 1]);
        QCOMPARE(view.model()->headerData(row, Qt::Vertical).toString(), labels[row - 1]);
        for (int column = 1; column < headings.size(); ++column)
            QCOMPARE(cells.Cells(column, row), defaults[column - 1]);
    }
    // The last row is measured, which also shows that the height is set down to the end of the
    // grid.
    QCOMPARE(view.rowHeight(labels.size()), 19);
    // The first data cell is current from the start. index() takes the row first and the column
    // second, the reverse of Cells().
    QCOMPARE(view.currentIndex(), view.model()->index(1, 1));
}

void TestTarnGrids::tabsAndControls()
{
    TFrameSetTarn& frame = m_fixture->Frame();
    auto& pages = m_fixture->Find<QTabWidget>(u"PageControl1"_s);
    QCOMPARE(pages.currentIndex(), 0); // the design's goods tab is replaced by the first
    const QStringList captions{u"Операторы"_s, u"Предмет расчета"_s, u"Группы предметов расчета"_s,
                               u"Клише"_s, u"Параметры агентов"_s};
    // The number of pages is checked before the loop, because widget() returns null for a page
    // that is not there and objectName() would then be called on it.
    QCOMPARE(pages.count(), captions.size());
    for (int page = 0; page < captions.size(); ++page) {
        QCOMPARE(pages.tabText(page), captions[page]);
        QCOMPARE(pages.widget(page)->objectName(), u"TabSheet%1"_s.arg(page + 1));
    }

    // The remembered cell is column first, then row. The frame keeps one for each grid, and all
    // five begin at the first data cell.
    const RememberedCell start{1, 1};
    QCOMPARE(frame.OperCell(), start);
    QCOMPARE(frame.GoodsCell(), start);
    QCOMPARE(frame.GroupsCell(), start);
    QCOMPARE(frame.ClicheCell(), start);
    QCOMPARE(frame.AgentsCell(), start);
    QVERIFY2(frame.findChildren<QComboBox*>().isEmpty(), "a drop-down shows after set-up");

    // Boxes 1 to 10 are pairs of first and last row, one pair for each grid, and a last row equals
    // that grid's row count: 6, 6000, 8, 21 and 12. The maximum length is the number of digits in
    // it, so 6000 allows four. Edit11 takes a goods number and has the same four.
    const QList<std::tuple<QString, QString, int>> boxes{
        {u"Edit1"_s, u"1"_s, 1},    {u"Edit2"_s, u"6"_s, 1},  {u"Edit3"_s, u"1"_s, 4},
        {u"Edit4"_s, u"6000"_s, 4}, {u"Edit5"_s, u"1"_s, 1},  {u"Edit6"_s, u"8"_s, 1},
        {u"Edit7"_s, u"1"_s, 2},    {u"Edit8"_s, u"21"_s, 2}, {u"Edit9"_s, u"1"_s, 2},
        {u"Edit10"_s, u"12"_s, 2},  {u"Edit11"_s, u"1"_s, 4},
    };
    for (const auto& [name, text, maxLength] : boxes) {
        const auto& box = m_fixture->Find<QLineEdit>(name);
        QCOMPARE(box.text(), text);
        QCOMPARE(box.maxLength(), maxLength);
    }

    // The captions are compared with their ampersands, so the keyboard mnemonics are checked along
    // with the words.
    const QList<std::pair<QString, QString>> buttons{
        {u"Button1"_s, u"&Сохранить в файл"_s},   {u"Button2"_s, u"За&грузить из файла"_s},
        {u"Button3"_s, u"&Записать в ККТ"_s},     {u"Button4"_s, u"П&рочитать из ККТ"_s},
        {u"Button5"_s, u"&Очистить базу в ККТ"_s}, {u"Button6"_s, u"Перейти к &товару"_s},
        {u"Button7"_s, u"&1C: Предприятие"_s},
    };
    for (const auto& [name, caption] : buttons)
        QCOMPARE(m_fixture->Find<QPushButton>(name).text(), caption);
    // isHidden() asks whether the bar itself was hidden. isVisible() would also be false merely
    // because the bar's tab is not the current one.
    QVERIFY(m_fixture->Find<QProgressBar>(u"ProgressBar1"_s).isHidden());

    const QStringList kktButtons{u"Button5"_s, u"Button3"_s, u"Button4"_s};
    // Disabling comes first and enabling second, so both directions are seen to take effect and
    // the buttons are left enabled.
    for (bool enabled : {false, true}) {
        frame.EnableKktButtons(enabled);
        for (const QString& name : kktButtons)
            QCOMPARE(m_fixture->Find<QPushButton>(name).isEnabled(), enabled);
    }
}

// Counts the two signals through tab changes and through hiding and showing the frame. The spies
// start at zero here, so signals sent while the fixture was built do not count.
void TestTarnGrids::tabShowEvents()
{
    TFrameSetTarn& frame = m_fixture->Frame();
    auto& pages = m_fixture->Find<QTabWidget>(u"PageControl1"_s);
    auto& write = m_fixture->Find<QPushButton>(u"Button3"_s);
    QSignalSpy goods(&frame, &TFrameSetTarn::goodsTabShown);
    QSignalSpy other(&frame, &TFrameSetTarn::otherTabShown);

    // The scanner-only choice disables the register buttons until another tab shows.
    pages.setCurrentIndex(1);
    // Going from the first tab to the goods tab sends the goods signal once and must not add to it
    // later in the loop.
    QCOMPARE(goods.count(), 1);
    frame.EnableKktButtons(false);
    // Visits the four other tabs in an order where each step changes the page, as QTabWidget
    // reports no change when the current page is set again.
    for (int page : {2, 3, 4, 0}) {
        // The buttons are disabled anew before each step. Otherwise the first tab change would
        // enable them and the later checks would prove nothing.
        frame.EnableKktButtons(false);
        pages.setCurrentIndex(page);
        QVERIFY(write.isEnabled());
    }
    QCOMPARE(other.count(), 4);
    QCOMPARE(goods.count(), 1);

    // Showing the frame shows its active tab; hiding it runs nothing.
    frame.hide();
    QCOMPARE(other.count(), 4);
    frame.show();
    // The first tab is active after the loop, so showing the frame counts as one more for the
    // other tabs: 4 + 1 = 5.
    QCOMPARE(other.count(), 5);
    pages.setCurrentIndex(1);
    frame.hide();
    frame.show();
    // Three in all: the first change to the goods tab, the second change to it just above, and the
    // showing of the frame with that tab active.
    QCOMPARE(goods.count(), 3);
}

// The rows cover both edges of the valid range from 1 to 6000, and they repeat some cases with
// Enter because the box and the button have to behave alike.
void TestTarnGrids::goToItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message"); // empty: the item is selected
    QTest::addColumn<bool>("byEnter");        // Enter in the box instead of the button

    const QString none = u"ВНИМАНИЕ!\r\nНе введён номер товара!"_s;
    const QString zero = u"ВНИМАНИЕ!\r\nНомер товара не может быть 0!"_s;
    const QString beyond = u"ВНИМАНИЕ!\r\nНомер товара не может быть больше 6000!"_s;
    QTest::newRow("empty") << QString() << none << false;
    // Zero is tried in three spellings so that the value is judged and not the text: "0000" must
    // be refused like "0".
    QTest::newRow("0") << u"0"_s << zero << false;
    QTest::newRow("00") << u"00"_s << zero << false;
    QTest::newRow("0000") << u"0000"_s << zero << false;
    // 6001 is the first number past the end, and 9999 the largest that a box of four characters
    // can hold.
    QTest::newRow("6001") << u"6001"_s << beyond << false;
    QTest::newRow("9999") << u"9999"_s << beyond << false;
    QTest::newRow("first") << u"1"_s << QString() << false;
    // The leading zero has to be ignored and the number read as decimal, so "0350" leads to row
    // 350.
    QTest::newRow("middle") << u"0350"_s << QString() << false;
    QTest::newRow("last") << u"6000"_s << QString() << false;
    QTest::newRow("empty, Enter") << QString() << none << true;
    QTest::newRow("6001, Enter") << u"6001"_s << beyond << true;
    QTest::newRow("middle, Enter") << u"0350"_s << QString() << true;
    QTest::newRow("last, Enter") << u"6000"_s << QString() << true;
}

void TestTarnGrids::goToItem()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    QFETCH(bool, byEnter);

    QTableView& goods = m_fixture->Grid(u"SGBase"_s);
    // Starts from column 4 of row 3, a cell that no row of the table leads to. A refused number
    // can then be told from a jump, since the current cell must still be there.
    m_fixture->ClickCell(goods, 4, 3);
    auto& box = m_fixture->Find<QLineEdit>(u"Edit11"_s);
    box.setText(item);
    box.setFocus();
    if (byEnter)
        QTest::keyClick(&box, Qt::Key_Return);
    else
        QTest::mouseClick(&m_fixture->Find<QPushButton>(u"Button6"_s), Qt::LeftButton);

    // The refused numbers end in this branch: one information message, the focus in the box so
    // that the number can be corrected, and the selection in the grid untouched.
    if (!message.isEmpty()) {
        QCOMPARE(m_fixture->Prompter().texts(), QStringList{message});
        QCOMPARE(m_fixture->Prompter().shown.front().kind, ScriptedPrompter::Kind::Information);
        QCOMPARE(QApplication::focusWidget(), &box);
        QCOMPARE(goods.currentIndex(), goods.model()->index(3, 4));
        return;
    }
    QVERIFY(m_fixture->Prompter().shown.isEmpty());
    const int row = item.toInt();
    // A jump leads to the name in column 1 and does not keep column 4, where the test started.
    const QModelIndex name = goods.model()->index(row, 1);
    QCOMPARE(goods.currentIndex(), name);
    // The frame's remembered cell has to follow the jump as well, or it would disagree with the
    // grid's current cell.
    QCOMPARE(m_fixture->Frame().GoodsCell(), (RememberedCell{1, row}));
    QVERIFY(goods.selectionModel()->isSelected(name));
    // The focus may be on a child of the grid, such as an open cell editor, so the grid is asked
    // whether it is an ancestor instead of being compared with the focus widget.
    QVERIFY(goods.isAncestorOf(QApplication::focusWidget()));
    // The whole rectangle of the cell has to lie inside the viewport. For item 6000 that needs
    // scrolling, since making a cell current in the model does not by itself prove that it can be
    // seen.
    QVERIFY2(goods.viewport()->rect().contains(goods.visualRect(name)), "the item is not in view");
}

// Ties a grid to its pair of range boxes and to the caption of its tab, from which all three
// accessible names are formed.
void TestTarnGrids::accessibleNames_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("caption");
    QTest::newRow("operators") << u"sgOper"_s << u"Edit1"_s << u"Edit2"_s << u"Операторы"_s;
    QTest::newRow("goods") << u"SGBase"_s << u"Edit3"_s << u"Edit4"_s << u"Предмет расчета"_s;
    QTest::newRow("groups") << u"sgUsl"_s << u"Edit5"_s << u"Edit6"_s
                            << u"Группы предметов расчета"_s;
    QTest::newRow("cliche") << u"sgKl"_s << u"Edit7"_s << u"Edit8"_s << u"Клише"_s;
    QTest::newRow("agents") << u"sgAgents"_s << u"Edit9"_s << u"Edit10"_s
                            << u"Параметры агентов"_s;
}

// Assistive technology finds every box by its name, and each range label leads to its box.
void TestTarnGrids::accessibleNames()
{
    QFETCH(QString, grid);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, caption);
    QCOMPARE(m_fixture->Grid(grid).accessibleName(), caption);
    auto& fromBox = m_fixture->Find<QLineEdit>(from);
    auto& toBox = m_fixture->Find<QLineEdit>(to);
    QCOMPARE(fromBox.accessibleName(), caption + u": диапазон с"_s);
    QCOMPARE(toBox.accessibleName(), caption + u": диапазон по"_s);
    // The labels are searched from the side of the boxes: those on the same parent are kept if
    // their buddy is one of the two. findChildren() lists siblings in the order of the parent's
    // children, so "с" is expected before "по".
    QStringList buddies;
    for (const QLabel* label : fromBox.parentWidget()->findChildren<QLabel*>()) {
        if (label->buddy() == &fromBox || label->buddy() == &toBox)
            buddies.append(label->text());
    }
    // Exactly two labels must match. A label without a buddy would shorten the list, and one tied
    // to the wrong box of another range would be missing here.
    QCOMPARE(buddies, (QStringList{u"Диапазон:  с"_s, u"по"_s}));
    // These two controls belong to no range and are simply checked again for each row of the
    // table.
    QCOMPARE(m_fixture->Find<QLineEdit>(u"Edit11"_s).accessibleName(), u"Номер товара"_s);
    QCOMPARE(m_fixture->Find<QProgressBar>(u"ProgressBar1"_s).accessibleName(),
             u"Ход обмена с ККТ"_s);
}

// Checks the contents of the menu first and then the ways of opening it, which need the goods tab
// to be showing.
void TestTarnGrids::popupMenu()
{
    auto& menu = m_fixture->Find<QMenu>(u"PopupMenu1"_s);
    const QList<QAction*> items = menu.actions();
    const QStringList names{u"N11"_s,
                            u"N12"_s,
                            u"N2"_s,
                            u"N1xls1"_s,
                            u"exportXlsxAction"_s,
                            u"exportCsvAction"_s,
                            u"undoSeparator"_s,
                            u"undoLastWriteAction"_s,
                            u"N3"_s,
                            u"N1"_s};
    // Runs parallel to the names above. An empty caption stands for a separator, as at N2,
    // undoSeparator and N3, so the loop needs no further column to tell the kinds apart.
    const QStringList captions{u"Загрузить из 1С (формат *.1cdb)"_s,
                               u"Выгрузить в 1С (формат *.1cdb)"_s,
                               {},
                               u"Загрузить из 1С (формат *.xls)"_s,
                               u"Экспорт в Excel (*.xlsx)…"_s,
                               u"Экспорт в CSV…"_s,
                               {},
                               u"Отменить последнюю запись"_s,
                               {},
                               u"Отмена"_s};
    // The sizes are compared first because the loop indexes both lists by the number of menu
    // items.
    QCOMPARE(items.size(), names.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->isSeparator(), captions[i].isEmpty());
        QCOMPARE(items[i]->text(), captions[i]);
    }

    m_fixture->Find<QTabWidget>(u"PageControl1"_s).setCurrentIndex(1);
    // Far enough left that the menu fits on the screen where it is asked to open.
    m_fixture->Frame().move(-400, 0);
    auto& button = m_fixture->Find<QPushButton>(u"Button7"_s);
    // The right button alone opens nothing on release ...
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(5, 5));
    // Checked at once and without waiting, so this catches a menu opened directly by the click.
    QVERIFY(!menu.isVisible());
    // ... the left button opens the menu where the pointer was released ...
    const QPoint pointer(12, 7);
    QTest::mouseClick(&button, Qt::LeftButton, {}, pointer);
    // Waits for the menu with a time limit, because it need not be visible yet when the click
    // returns.
    QTRY_VERIFY(menu.isVisible());
    // The menu's corner has to be at the released point, converted to screen coordinates, and not
    // at the edge of the button. That is why the click uses the uneven point 12, 7.
    QCOMPARE(menu.pos(), button.mapToGlobal(pointer));
    // ... and "Отмена" closes it without a word.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(items.last()).center());
    QTRY_VERIFY(!menu.isVisible());
    // Cancelling must cause no prompt; a file dialog recorded here would mean that another item
    // was triggered.
    QVERIFY(m_fixture->Prompter().shown.isEmpty());

    // The menu is the button's context menu as well.
    QContextMenuEvent request(QContextMenuEvent::Mouse, pointer, button.mapToGlobal(pointer));
    // The context menu event is sent directly, since how a right click or a key turns into one
    // differs between platforms.
    QApplication::sendEvent(&button, &request);
    QTRY_VERIFY(menu.isVisible());
    // An open popup grabs mouse and keyboard input, so it is closed before the fixture is torn
    // down.
    menu.close();
}

// Generates main() with a full widget application, which the windows, focus and popup in these
// tests need.
QTEST_MAIN(TestTarnGrids)
#include "tst_tarngrids.moc"
