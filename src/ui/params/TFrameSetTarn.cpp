// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/params/TFrameSetTarn.h"

#include "common/Prompter.h"
#include "common/TransferRefusal.h"
#include "exchange/common/ExchangeResult.h"
#include "exchange/files/GoodsBaseFile.h"
#include "exchange/onec/OneCExchangeFile.h"
#include "exchange/sheets/SpreadsheetGoods.h"
#include "exchange/sheets/XlsTool.h"
#include "link/ConnectionFromSettings.h"
#include "params/GoodsSchema.h"
#include "params/KeyRule.h"
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"
#include "params/TarnInputChecks.h"
#include "params/TarnSection.h"
#include "params/TarnTransferPlan.h"
#include "params/TransferReport.h"
#include "snapshot/ChangedGoodsWrite.h"
#include "snapshot/GoodsSnapshotKeeper.h"
#include "snapshot/ItemRanges.h"
#include "ui/params/TarnGridView.h"
#include "widgets/BusyCursor.h"
#include "widgets/CircleShape.h"
#include "widgets/FrameControls.h"
#include "widgets/KeyRuleValidator.h"
#include "widgets/TransferGuard.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace FrameControls;

namespace {

// Builds a frame of five tabs, each with an editable grid and a from/to range, and moves grid
// contents to and from the register, goods files and spreadsheets. The tab page index, the
// TarnGrid value and the index in m_tabs are the same number, and the transfer code relies on it.
// Whole-range transfers run through Transfer and m_session; writing only changed goods and undoing
// a write run through RunChangedWrite. Both commit open editors first and hold m_transfer's
// running guard. File commands share one pattern: refuse during a transfer, commit edits, ask for
// a name, then report the result.
constexpr int kRangeBoxWidth = 65;
// Shared by the write and read buttons only; the button for changed goods keeps the width its own
// caption needs.
constexpr int kKktButtonWidth = 137;
// Erasing the whole goods base takes the register far longer than one field.
constexpr qint32 kClearTimeOutMs = 30000;

// The file dialogs of the goods tab: filters and default extensions.
const QString kSaveGoodsFilter = u"Файлы БД (*.dbtarn)"_s;
const QString kOpenGoodsFilter = u"Байлы БД (*.dbtarn)"_s;
const QString kGoodsSuffix = u"dbtarn"_s;
const QString kOneCFilter = u"Файлы обмена с 1С (*.1cdb)"_s;
const QString kOneCSuffix = u"1cdb"_s;
const QString kSpreadsheetFilter = u"Файлы обмена с 1С (*.xls *.xlsx *.ods *.csv)"_s;
const QString kXlsxFilter = u"Книги Excel (*.xlsx)"_s;
const QString kXlsxSuffix = u"xlsx"_s;
const QString kCsvFilter = u"Файлы CSV (*.csv)"_s;
const QString kCsvSuffix = u"csv"_s;

// Makes a box for a range end or an item number. The text is set before the maximum length, and Qt
// cuts a longer text to fit, so maxLength has to cover the initial text: "21" needs 2.
QLineEdit* NewDigitBox(const QString& name, const QString& text, int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setFixedWidth(kRangeBoxWidth);
    // The box's maximum length limits it; the rule keeps it to digits.
    new KeyRuleValidator(*box, [] { return KeyRule::Digits(KeyRule::NoLimit); });
    return box;
}

// The maroon bold notices of the goods tab.
QLabel* NewNotice(const QString& name, const QString& text, QWidget* parent)
{
    QLabel* notice = NewLabel(name, text, parent);
    QFont font = notice->font();
    font.setBold(true);
    notice->setFont(font);
    QPalette palette = notice->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    notice->setPalette(palette);
    return notice;
}

} // namespace

// What tells the five tabs apart.
struct TFrameSetTarn::TabDesign
{
    // Picks the slot in m_tabs, the column layout and the row count, so the other fields only name
    // and caption what it selects.
    TarnGrid Grid;
    QString SheetName;
    QString Caption;
    QString GridName;
    // Object names for the grid's drop-down lists, keyed by the kind of list: the groups tab has
    // four, the others just the font list.
    QHash<ValueLists::Kind, QString> DropDownNames;
    QString FromName;
    QString ToName;
    // The initial upper end of the range. Together with the "1" that BuildTab puts in the lower
    // box, it makes the whole grid the default range.
    QString ToText;
    // The most digits either range box takes. It follows the length of ToText: 1 for "6", 2 for
    // "12" and "21".
    int RangeLength;
};

// Builds everything in dependency order: the tabs first, then the outer layout, then the
// connections, and the tab order last because it needs all the controls in place. The grids get
// their contents only when InitGrids is called.
TFrameSetTarn::TFrameSetTarn(Prompter& prompter, KktLink& link, const TStructSetting& settings,
                             QWidget* parent)
    : QFrame(parent), m_prompter(prompter), m_link(link), m_settings(settings),
      m_pageControl(new QTabWidget(this)), m_transfer(new TransferGuard(*this)),
      m_button3(NewButton(u"Button3"_s, u"&Записать в ККТ"_s, this)),
      m_button4(NewButton(u"Button4"_s, u"П&рочитать из ККТ"_s, this)),
      m_writeChanged(NewButton(u"writeChangedButton"_s, u"Записать из&менённые"_s, this)),
      m_xlsReaderProgram(XlsTool::DefaultReaderProgram()),
      m_session([this](TransferTracker& tracker, int rowsBefore,
                       int rowsTotal) { m_transfer->ShowProgress(tracker, rowsBefore, rowsTotal); },
                &prompter)
{
    setObjectName(u"FrameSetTarn"_s);
    // Tab into the frame lands on its tabs: the frame itself draws no focus.
    setFocusProxy(m_pageControl);
    setAccessibleName(u"Параметры Tarn"_s);
    resize(903, 587);

    auto* title = NewTitle(u"Label1"_s, u"Параметры Tarn"_s, this);

    m_pageControl->setObjectName(u"PageControl1"_s);
    m_pageControl->setAccessibleName(u"Разделы параметров Tarn"_s);
    connect(m_transfer, &TransferGuard::Finished, this, &TFrameSetTarn::TransferFinished);
    m_button3->setFixedWidth(kKktButtonWidth);
    m_button4->setFixedWidth(kKktButtonWidth);
    connect(&m_transfer->VerifyBox(), &QCheckBox::toggled, this,
            &TFrameSetTarn::VerifyAfterWriteChanged);

    // The entries have to stay in the order of the TarnGrid values. BuildTab adds pages in this
    // order, and Transfer turns the current page index straight back into a TarnGrid, so a swapped
    // pair would send one tab's grid under another tab's section.
    const std::array<TabDesign, 5> tabs = {{
        {TarnGrid::Oper,
         u"TabSheet1"_s,
         u"Операторы"_s,
         u"sgOper"_s,
         {{ValueLists::Kind::Font, u"ComboBox2"_s}},
         u"Edit1"_s,
         u"Edit2"_s,
         u"6"_s,
         1},
        {TarnGrid::Goods,
         u"TabSheet2"_s,
         u"Предмет расчета"_s,
         u"SGBase"_s,
         {{ValueLists::Kind::Font, u"ComboBox1"_s}},
         u"Edit3"_s,
         u"Edit4"_s,
         QString::number(GoodsSchema::kItemCount),
         4},
        {TarnGrid::Groups,
         u"TabSheet3"_s,
         u"Группы предметов расчета"_s,
         u"sgUsl"_s,
         {{ValueLists::Kind::Font, u"ComboBox3"_s},
          {ValueLists::Kind::Feature, u"ComboBox5"_s},
          {ValueLists::Kind::Vat, u"ComboBox7"_s},
          {ValueLists::Kind::Taxation, u"ComboBox8"_s}},
         u"Edit5"_s,
         u"Edit6"_s,
         u"8"_s,
         1},
        {TarnGrid::Cliche,
         u"TabSheet4"_s,
         u"Клише"_s,
         u"sgKl"_s,
         {{ValueLists::Kind::Font, u"ComboBox4"_s}},
         u"Edit7"_s,
         u"Edit8"_s,
         u"21"_s,
         2},
        {TarnGrid::Agents,
         u"TabSheet5"_s,
         u"Параметры агентов"_s,
         u"sgAgents"_s,
         {{ValueLists::Kind::Font, u"ComboBox6"_s}},
         u"Edit9"_s,
         u"Edit10"_s,
         u"12"_s,
         2},
    }};
    for (const TabDesign& design : tabs)
        BuildTab(design);
    // The design leaves the goods tab active; InitGrids starts on the first one.
    m_pageControl->setCurrentWidget(TabOf(TarnGrid::Goods).Sheet);

    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(8, 8, 8, 8);
    frameLayout->addWidget(title, 0, Qt::AlignRight);
    frameLayout->addWidget(NewRule(u"Panel1"_s, this));
    frameLayout->addWidget(m_pageControl, 1);
    frameLayout->addWidget(NewRule(u"Panel2"_s, this));
    auto* bottomRow = new QHBoxLayout;
    m_transfer->AddProgressControls(*bottomRow);
    bottomRow->addSpacing(40);
    bottomRow->addWidget(&m_transfer->VerifyBox());
    bottomRow->addWidget(m_button3);
    bottomRow->addWidget(m_writeChanged);
    bottomRow->addWidget(m_button4);
    frameLayout->addLayout(bottomRow);
    // A goods tab's button: shown while that tab is.
    m_writeChanged->hide();

    connect(m_button3, &QPushButton::clicked, this, &TFrameSetTarn::Button3Click);
    connect(m_button4, &QPushButton::clicked, this, &TFrameSetTarn::Button4Click);
    connect(m_writeChanged, &QPushButton::clicked, this, &TFrameSetTarn::WriteChangedClick);
    OrderTabStops();
}

// Tab follows the active tab from its range boxes through its buttons to its
// grid, then the transfer controls below the tabs. Controls of hidden tabs are
// passed over.
void TFrameSetTarn::OrderTabStops()
{
    // Qt links tab stops only between widgets of one window, so this runs after BuildTab has put
    // each sheet into the tab widget. Controls is filled for the goods tab alone and adds nothing
    // for the others.
    QList<QWidget*> order{m_pageControl};
    for (const Tab& tab : m_tabs)
        order << tab.From << tab.To << tab.Controls << tab.Grid;
    order << &m_transfer->StopButton() << &m_transfer->VerifyBox() << m_button3 << m_writeChanged
          << m_button4;
    // Links each stop to the one before it, which is why the loop starts at 1: the list A, B, C
    // gives the pairs A-B and B-C.
    for (qsizetype stop = 1; stop < order.size(); ++stop)
        setTabOrder(order[stop - 1], order[stop]);
}

// Fills the m_tabs slot of one tab and adds its page. The model comes first because the view takes
// a reference to it, and the sheet comes before the widgets that use it as their parent.
void TFrameSetTarn::BuildTab(const TabDesign& design)
{
    Tab& tab = TabOf(design.Grid);
    tab.Cells = new StringGridModel(int(TarnGridLayout::Columns(design.Grid).size()),
                                    TarnGridLayout::RowCount(design.Grid), this);
    // Created without a parent: addTab at the end of this method hands the sheet to the tab
    // widget, which then owns it with all its children.
    tab.Sheet = new QWidget;
    tab.Sheet->setObjectName(design.SheetName);
    tab.Sheet->installEventFilter(this); // its show event
    tab.Grid = new TarnGridView(design.Grid, *tab.Cells, design.DropDownNames, tab.Sheet);
    tab.Grid->setObjectName(design.GridName);
    tab.From = NewDigitBox(design.FromName, u"1"_s, design.RangeLength, tab.Sheet);
    tab.To = NewDigitBox(design.ToName, design.ToText, design.RangeLength, tab.Sheet);

    auto* sheetLayout = new QVBoxLayout(tab.Sheet);
    sheetLayout->addWidget(tab.Grid, 1);
    auto* rangeRow = new QHBoxLayout;
    // Called between adding the grid and adding the range row, so the goods tab's upper row lands
    // between the two, and its buttons stand left of the stretch that pushes the range boxes to
    // the right.
    if (design.Grid == TarnGrid::Goods)
        BuildGoodsControls(*rangeRow, *sheetLayout);
    rangeRow->addStretch(1);
    auto* fromLabel = new QLabel(u"Диапазон:  с"_s, tab.Sheet);
    auto* toLabel = new QLabel(u"по"_s, tab.Sheet);
    rangeRow->addWidget(fromLabel);
    rangeRow->addWidget(tab.From);
    rangeRow->addWidget(toLabel);
    rangeRow->addWidget(tab.To);
    sheetLayout->addLayout(rangeRow);
    NameForAssistiveTechnology(tab, design.Caption, *fromLabel, *toLabel);
    m_pageControl->addTab(tab.Sheet, design.Caption);
}

// Screen readers find the boxes by name, not by their place on the screen.
void TFrameSetTarn::NameForAssistiveTechnology(Tab& tab, const QString& caption, QLabel& fromLabel,
                                               QLabel& toLabel)
{
    fromLabel.setBuddy(tab.From);
    toLabel.setBuddy(tab.To);
    tab.Grid->setAccessibleName(caption);
    tab.From->setAccessibleName(caption + u": диапазон с"_s);
    tab.To->setAccessibleName(caption + u": диапазон по"_s);
}

// Adds the goods tab's extra controls to the two layouts BuildTab is still filling. It takes the
// sheet from m_tabs, so BuildTab has to have stored it there before the call.
void TFrameSetTarn::BuildGoodsControls(QBoxLayout& rangeRow, QBoxLayout& sheetLayout)
{
    QWidget* sheet = TabOf(TarnGrid::Goods).Sheet;

    // Above the range row: the price notice, going to an item, and the
    // scanner's state light with its label.
    auto* upperRow = new QHBoxLayout;
    upperRow->addWidget(NewNotice(u"Label10"_s, u"Внимание!"_s, sheet));
    upperRow->addWidget(NewNotice(u"Label11"_s, u"Разделитель цены - \"ТОЧКА!\""_s, sheet));
    upperRow->addStretch(1);
    m_edit11 = NewDigitBox(u"Edit11"_s, u"1"_s, 4, sheet);
    m_edit11->setAccessibleName(u"Номер товара"_s);
    auto* button6 = NewButton(u"Button6"_s, u"Перейти к &товару"_s, sheet);
    upperRow->addWidget(m_edit11);
    upperRow->addWidget(button6);
    upperRow->addStretch(1);
    m_shape1 = new CircleShape(sheet);
    m_shape1->setObjectName(u"Shape1"_s);
    m_shape1->setAccessibleName(u"Сканер штрих-кода"_s);
    m_shape1->setFixedSize(15, 15);
    upperRow->addWidget(m_shape1);
    m_label14 = NewLabel(u"Label14"_s, u"Сканер шрих-кода"_s, sheet);
    upperRow->addWidget(m_label14);
    sheetLayout.addLayout(upperRow);

    auto* button1 = NewButton(u"Button1"_s, u"&Сохранить в файл"_s, sheet);
    auto* button2 = NewButton(u"Button2"_s, u"За&грузить из файла"_s, sheet);
    m_button5 = NewButton(u"Button5"_s, u"&Очистить базу в ККТ"_s, sheet);
    m_button7 = NewButton(u"Button7"_s, u"&1C: Предприятие"_s, sheet);
    for (QWidget* control : std::initializer_list<QWidget*>{button1, button2, m_button5, m_button7})
        rangeRow.addWidget(control);
    // Listed in the order Tab visits them, upper row first; OrderTabStops inserts this list
    // between the range boxes and the grid.
    TabOf(TarnGrid::Goods).Controls = {m_edit11, button6, button1, button2, m_button5, m_button7};

    // Owned by the button, so the menu is deleted with it. It is not set as the button's own menu:
    // Button7MouseUp, Button7KeyDown and the context menu request each open it at a place of their
    // choosing.
    m_popupMenu = new QMenu(m_button7);
    m_popupMenu->setObjectName(u"PopupMenu1"_s);
    QAction* n11 = m_popupMenu->addAction(u"Загрузить из 1С (формат *.1cdb)"_s);
    n11->setObjectName(u"N11"_s);
    QAction* n12 = m_popupMenu->addAction(u"Выгрузить в 1С (формат *.1cdb)"_s);
    n12->setObjectName(u"N12"_s);
    m_popupMenu->addSeparator()->setObjectName(u"N2"_s);
    QAction* n1xls1 = m_popupMenu->addAction(u"Загрузить из 1С (формат *.xls)"_s);
    n1xls1->setObjectName(u"N1xls1"_s);
    QAction* exportXlsx = m_popupMenu->addAction(u"Экспорт в Excel (*.xlsx)…"_s);
    exportXlsx->setObjectName(u"exportXlsxAction"_s);
    QAction* exportCsv = m_popupMenu->addAction(u"Экспорт в CSV…"_s);
    exportCsv->setObjectName(u"exportCsvAction"_s);
    m_popupMenu->addSeparator()->setObjectName(u"undoSeparator"_s);
    QAction* undoLastWrite = m_popupMenu->addAction(u"Отменить последнюю запись"_s);
    undoLastWrite->setObjectName(u"undoLastWriteAction"_s);
    m_popupMenu->addSeparator()->setObjectName(u"N3"_s);
    // "Отмена" only closes the menu.
    m_popupMenu->addAction(u"Отмена"_s)->setObjectName(u"N1"_s);

    connect(button1, &QPushButton::clicked, this, &TFrameSetTarn::Button1Click);
    connect(button2, &QPushButton::clicked, this, &TFrameSetTarn::Button2Click);
    connect(m_button5, &QPushButton::clicked, this, &TFrameSetTarn::Button5Click);
    connect(button6, &QPushButton::clicked, this, &TFrameSetTarn::Button6Click);
    // Enter in the item number box jumps as the button does.
    connect(m_edit11, &QLineEdit::returnPressed, this, &TFrameSetTarn::Button6Click);
    // The frame sees these events before the button does. The mouse-up is passed on afterwards,
    // while a key that opens the menu is kept from the button.
    m_button7->installEventFilter(this); // its mouse-up and keys
    // The menu is also the button's context menu.
    m_button7->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_button7, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popupMenu->popup(m_button7->mapToGlobal(pos)); });
    connect(n11, &QAction::triggered, this, &TFrameSetTarn::N11Click);
    connect(n12, &QAction::triggered, this, &TFrameSetTarn::N12Click);
    connect(n1xls1, &QAction::triggered, this, &TFrameSetTarn::N1xls1Click);
    connect(exportXlsx, &QAction::triggered, this,
            [this] { exportGoodsToSpreadsheet(kXlsxFilter, kXlsxSuffix); });
    connect(exportCsv, &QAction::triggered, this,
            [this] { exportGoodsToSpreadsheet(kCsvFilter, kCsvSuffix); });
    connect(undoLastWrite, &QAction::triggered, this, &TFrameSetTarn::UndoLastWriteClick);
}

// Gives each grid its starting contents. Fill has to precede ApplyLayout and the selection, so
// that the view is laid out over a filled model; cell (1, 1) is the first one past the heading row
// and the left column.
void TFrameSetTarn::InitGrids()
{
    for (std::size_t grid = 0; grid < m_tabs.size(); ++grid) {
        Tab& tab = m_tabs[grid];
        TarnGridLayout::Fill(TarnGrid(grid), *tab.Cells);
        tab.Grid->ApplyLayout();
        tab.Grid->SelectCell(1, 1);
    }
    m_pageControl->setCurrentIndex(0);
}

// Switches the four buttons that start an exchange with the register. m_writeChanged is included
// even while it is hidden, so it has the right state when the goods tab shows it again.
void TFrameSetTarn::EnableKktButtons(bool enabled)
{
    m_button5->setEnabled(enabled);
    m_button3->setEnabled(enabled);
    m_writeChanged->setEnabled(enabled);
    m_button4->setEnabled(enabled);
}

// Goes through all five grids and not just the visible one, so an editor left open on another tab
// cannot put its text into a model later on.
void TFrameSetTarn::CommitEdits()
{
    for (Tab& tab : m_tabs)
        tab.Grid->CommitOpenEditor();
}

RememberedCell TFrameSetTarn::Cell(TarnGrid grid) const
{
    return m_tabs[std::size_t(grid)].Grid->Remembered();
}

// Handles the mouse and keys of m_button7 and the appearance of tab sheets. Each static_cast is
// sound because the event type is tested before it. All events but a key that opened the menu
// continue to the base class, so the button still gets its mouse release and does not stay
// pressed.
bool TFrameSetTarn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button7 && event->type() == QEvent::MouseButtonRelease) {
        Button7MouseUp(*static_cast<QMouseEvent*>(event));
    } else if (watched == m_button7 && event->type() == QEvent::KeyPress) {
        // Returning true keeps the key from the button, which would otherwise act on Space as a
        // press of its own.
        if (Button7KeyDown(*static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::Show && !event->spontaneous()) {
        // A spontaneous show is the window coming back from the task bar: no tab
        // has become visible then.
        const bool tabSheet = std::any_of(m_tabs.begin(), m_tabs.end(), [watched](const Tab& tab) {
            return tab.Sheet == watched;
        });
        // The goods sheet is tested first because it is in m_tabs too and tabSheet is true for it
        // as well. A show event of m_button7 also gets this far and matches neither test.
        if (watched == TabOf(TarnGrid::Goods).Sheet)
            TabSheet2Show();
        else if (tabSheet)
            OtherTabSheetShow();
    }
    return QFrame::eventFilter(watched, event);
}

// Every file operation first hands open cell editors to the grid: a save reads
// what the user sees, and a load is not overwritten by an editor closing late.
void TFrameSetTarn::Button1Click()
{
    if (TransferRefusal::Refused(IsTransferring(), m_prompter))
        return;
    // Done before the dialog opens, so the model already holds the final text when the file is
    // written.
    CommitEdits();
    const QString fileName = m_prompter.saveFileName(kSaveGoodsFilter, kGoodsSuffix);
    if (fileName.isEmpty())
        return;
    // The lambda is called on the spot and its result passed to Report. The busy cursor lives
    // inside it, so it is gone before a message box appears; the other file commands do the same.
    Report([&] {
        const BusyCursor busy;
        return GoodsBaseFile::Save(GoodsModel(), fileName);
    }());
}

void TFrameSetTarn::Button2Click()
{
    if (TransferRefusal::Refused(IsTransferring(), m_prompter))
        return;
    CommitEdits();
    const QString fileName = m_prompter.openFileName(kOpenGoodsFilter);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        // Lives exactly as long as the load, so the changes made by the file fall inside one
        // marked edit, which is closed before Report shows anything.
        const StringGridModel::MarkedEdit loaded(GoodsModel());
        return GoodsBaseFile::Load(GoodsModel(), fileName);
    }());
}

void TFrameSetTarn::Button3Click()
{
    Transfer(KktMode::Write);
}

void TFrameSetTarn::Button4Click()
{
    Transfer(KktMode::Read);
}

bool TFrameSetTarn::IsTransferring() const
{
    return m_transfer->IsRunning();
}

// Writes or reads the range of the current tab. The steps depend on their order: the guard is
// taken first, edits are committed before cells are used, and the range is checked before its
// texts become numbers.
void TFrameSetTarn::Transfer(KktMode mode)
{
    // Held until the method returns. An empty result means the transfer may not start, and nothing
    // has been touched yet.
    const auto running = m_transfer->Begin();
    if (!running)
        return;
    const auto grid = TarnGrid(m_pageControl->currentIndex());
    Tab& tab = TabOf(grid);
    // An open editor would otherwise be written late, or over what is read.
    CommitEdits();
    if (!CheckRange(*tab.From, *tab.To, TarnTransferPlan::Plan(grid).Maximum))
        return;
    // CheckRange has accepted both texts by now, so toInt yields real numbers within the grid: "3"
    // and "7" on the operators tab would fail there, since the range has to stay within the plan's
    // maximum.
    const TransferSession::Range range{int(grid), mode, tab.From->text().toInt(),
                                       tab.To->text().toInt()};
    TarnSection section(m_link, ConnectionFromSettings(m_settings), m_transfer->ProgressReporter(),
                        grid, *tab.Cells);
    // Exists for the goods grid alone, because only goods have a snapshot. It is created before
    // the run and told of the outcome after it, whether the run was refused, failed or finished.
    std::optional<GoodsSnapshotKeeper> keeper;
    if (grid == TarnGrid::Goods)
        keeper.emplace(GoodsSnapshotKey(), ItemRanges::Span(range.From, range.To), mode);
    const TransferOutcome outcome = m_session.Run(section, range, VerifyAfterWrite());
    const ExchangeResult kept =
        keeper ? keeper->AfterRun(*tab.Cells, outcome) : ExchangeResult::Success();
    if (outcome.Refusal)
        ShowRefusal(tab, *outcome.Refusal);
    else
        ShowOutcome(grid, *tab.Cells, outcome);
    // Shown last, so that the user learns how the transfer itself went before hearing of trouble
    // with the snapshot.
    if (!kept.ok)
        m_prompter.error(kept.message);
}

// Reports a run that was not refused, then hides the progress display. The cells are passed
// separately from the grid kind because an undo reports on its temporary model and not on the one
// in the tab.
void TFrameSetTarn::ShowOutcome(TarnGrid grid, StringGridModel& cells,
                                const TransferOutcome& outcome)
{
    const auto columns = TarnGridLayout::Columns(grid);
    TransferReport::Show(m_prompter, outcome, m_link.PortError(), cells,
                         m_pageControl->tabText(int(grid)), [&columns](int column) {
                             // A column with no heading gives an empty text instead of reading
                             // past the end. A negative number is covered too: -1 becomes a huge
                             // std::size_t and fails the comparison.
                             return std::size_t(column) < columns.size()
                                        ? columns[std::size_t(column)].Heading.toString()
                                        : QString();
                         });
    m_transfer->HideProgress();
}

// Names the snapshot by port and register number. Transfer, RunChangedWrite and Button5Click all
// have to use this one key, or they would work on different snapshots of the same register.
SnapshotKey TFrameSetTarn::GoodsSnapshotKey() const
{
    return {m_settings.Port.Name, m_settings.NumKKT};
}

// Writes the changed goods, or the whole base when RunChangedWrite returns true, meaning the user
// agreed to that. By then its guard has been released, so Transfer can take its own.
void TFrameSetTarn::WriteChangedClick()
{
    if (!RunChangedWrite(false))
        return;
    Tab& goods = TabOf(TarnGrid::Goods);
    // Transfer reads its range from these boxes, so they are set to the full base first. It also
    // works on the current tab, which is the goods tab because the button is hidden on the others.
    goods.From->setText(u"1"_s);
    goods.To->setText(QString::number(GoodsSchema::kItemCount));
    Transfer(KktMode::Write);
}

// The return value can be ignored: with undo set, RunChangedWrite returns false on every path, and
// an undo never turns into a write of the whole base.
void TFrameSetTarn::UndoLastWriteClick()
{
    RunChangedWrite(true);
}

// Compares, checks the register, asks, and then writes only the differing goods. It returns true
// in one case only: the stored state does not match and the user chose to write the whole base. A
// finished write returns false as well, since nothing is left for the caller to do.
bool TFrameSetTarn::RunChangedWrite(bool undo)
{
    const auto running = m_transfer->Begin();
    if (!running)
        return false;
    CommitEdits();
    Tab& tab = TabOf(TarnGrid::Goods);
    ChangedGoodsWrite write(
        m_link, ConnectionFromSettings(m_settings), GoodsSnapshotKey(),
        [this](TransferTracker& tracker, int rowsBefore, int rowsTotal) {
            m_transfer->ShowProgress(tracker, rowsBefore, rowsTotal);
        },
        m_transfer->ProgressReporter());
    // An undo writes what the register held before, not the grid.
    StringGridModel before(GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount);
    // The same steps below serve both commands through this reference; for an undo the grid in the
    // tab is not the target, so what the user has typed there is kept.
    StringGridModel& target = undo ? before : *tab.Cells;
    // The register is not what this program last saw: the whole base instead.
    const auto notTheRegisterSeen = [&] {
        if (undo) {
            m_prompter.error(write.Problem());
            return false;
        }
        return m_prompter.confirm(write.Problem() + u"\r\nЗаписать базу в ККТ целиком?"_s);
    };
    if (!(undo ? write.CompareUndo(target) : write.Compare(target)))
        return notTheRegisterSeen();
    if (write.Changes().Items().isEmpty()) {
        m_prompter.information(u"Нет изменённых товаров"_s);
        return false;
    }
    // Gives two kinds of bad news. Failure means the check itself did not get through and is
    // reported like a failed transfer; a non-empty Problem after a completed check means the
    // register differs from the snapshot.
    const TransferOutcome check = write.Check(QRandomGenerator::global()->generate());
    if (check.Failure) {
        ShowOutcome(TarnGrid::Goods, target, check);
        return false;
    }
    m_transfer->HideProgress();
    if (!write.Problem().isEmpty())
        return notTheRegisterSeen();
    // Asked after the check, so the list the user approves has already been compared with the
    // register. Declining here leaves without a write.
    if (!m_prompter.confirm(write.Changes().PreviewText() + u"\n\nЗаписать?"_s))
        return false;
    // No outcome at all means that the write did not take place and Problem says why. With an
    // outcome, Problem can still be set, so it is tested again after the report.
    const std::optional<TransferOutcome> outcome = write.Write(target, VerifyAfterWrite());
    if (!outcome) {
        m_prompter.error(write.Problem());
        return false;
    }
    if (outcome->Refusal) {
        ShowRefusal(tab, *outcome->Refusal);
        return false;
    }
    ShowOutcome(TarnGrid::Goods, target, *outcome);
    if (!write.Problem().isEmpty())
        m_prompter.error(write.Problem());
    return false;
}

// Only makes a request. The running method still goes through its own reporting and returns by
// itself.
void TFrameSetTarn::StopTransfer()
{
    m_transfer->RequestStop();
}

bool TFrameSetTarn::VerifyAfterWrite() const
{
    return m_transfer->VerifyAfterWrite();
}

void TFrameSetTarn::SetVerifyAfterWrite(bool on)
{
    m_transfer->SetVerifyAfterWrite(on);
}

void TFrameSetTarn::FollowVerifySetting(VerifyAfterWriteSetting& setting)
{
    m_transfer->FollowVerifySetting(setting);
}

// Takes the user to the refused cell before the message opens, so the cell is in view behind it.
// The scroll comes after SelectCell because it uses the index that call made current.
void TFrameSetTarn::ShowRefusal(Tab& tab, const TransferSection::Refusal& refusal)
{
    tab.Grid->setFocus();
    tab.Grid->SelectCell(refusal.Column, refusal.GridRow);
    tab.Grid->scrollTo(tab.Grid->currentIndex());
    m_prompter.error(refusal.Message);
}

// Returns whether both ends are usable. When a box is at fault, the message is shown and that box
// gets the focus; a refusal that blames neither box stops the caller without a message.
bool TFrameSetTarn::CheckRange(QLineEdit& from, QLineEdit& to, int maximum)
{
    const auto refusal = TarnInputChecks::CheckRange(from.text(), to.text(), maximum);
    if (!refusal)
        return true;
    if (refusal->AtFault) {
        m_prompter.information(refusal->Message);
        (*refusal->AtFault == TarnInputChecks::RangeBox::From ? from : to).setFocus();
    }
    return false;
}

// Clears the register's goods base after a question whose default answer is no. The grid keeps its
// contents; only the register and the snapshot are affected.
void TFrameSetTarn::Button5Click()
{
    if (IsTransferring())
        return;
    if (!m_prompter.confirmDefaultNo(
            u"Внимание!\r\nВы действительно хотите очистить базу в ККТ!"_s))
        return;
    KktConnection connection = ConnectionFromSettings(m_settings);
    // Changes this local copy alone, so other exchanges keep the time-out from the settings.
    connection.TimeOut = kClearTimeOutMs;
    quint8 status = 0;
    const quint8 result = m_link.ClearKktGoodsBase(connection, status);
    if (result != KktResult::Done) {
        m_prompter.error(u"Внимание!\r\nОшибка очистки базы - "_s + QString::number(result) + u'!');
        return;
    }
    m_prompter.information(u"База успешно очищена!"_s);
    // Reached only after a successful clear. After a failed one the method has already returned,
    // and the snapshot stays as it was.
    if (const ExchangeResult kept = GoodsSnapshotKeeper::AfterClear(GoodsSnapshotKey()); !kept.ok)
        m_prompter.error(kept.message);
}

// Moves to the item whose number is in the box. Item numbers equal grid rows because row 0 holds
// the headings: "25" selects row 25, column 1.
void TFrameSetTarn::Button6Click()
{
    const QString text = m_edit11->text();
    if (const auto refusal = TarnInputChecks::CheckGoodsItem(text)) {
        m_prompter.information(*refusal);
        m_edit11->setFocus();
        return;
    }
    TarnGridView& goods = *TabOf(TarnGrid::Goods).Grid;
    goods.setFocus();
    goods.SelectCell(1, text.toInt());
    goods.scrollTo(goods.currentIndex());
}

// Opens the menu at the pointer for the left button only; the right button reaches it through the
// context menu request.
void TFrameSetTarn::Button7MouseUp(QMouseEvent& event)
{
    if (event.button() == Qt::LeftButton)
        m_popupMenu->popup(m_button7->mapToGlobal(event.position().toPoint()));
}

// Returns true when the key opened the menu, which tells eventFilter to swallow it.
bool TFrameSetTarn::Button7KeyDown(const QKeyEvent& event)
{
    // The Enter of the numeric keypad arrives with KeypadModifier set. With that bit removed it
    // counts as unmodified and opens the menu, while Ctrl+Space keeps its modifier and does not.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    const int key = event.key();
    const bool opens = (modifiers == Qt::NoModifier &&
                        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) ||
                       (modifiers == Qt::AltModifier && key == Qt::Key_Down);
    if (!opens)
        return false;
    // Below the button, where a keyboard user looks for it, with its first item
    // ready for the arrows and Enter.
    m_popupMenu->popup(m_button7->mapToGlobal(QPoint(0, m_button7->height())));
    m_popupMenu->setActiveAction(m_popupMenu->actions().constFirst());
    return true;
}

void TFrameSetTarn::N11Click()
{
    if (TransferRefusal::Refused(IsTransferring(), m_prompter))
        return;
    CommitEdits();
    const QString fileName = m_prompter.openFileName(kOneCFilter);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        // As in Button2Click, the import is one marked edit that ends before its result is
        // reported.
        const StringGridModel::MarkedEdit loaded(GoodsModel());
        return OneCExchangeFile::Import(GoodsModel(), fileName);
    }());
}

void TFrameSetTarn::N12Click()
{
    if (TransferRefusal::Refused(IsTransferring(), m_prompter))
        return;
    CommitEdits();
    const QString fileName = m_prompter.saveFileName(kOneCFilter, kOneCSuffix);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        return OneCExchangeFile::Export(GoodsModel(), fileName);
    }());
}

void TFrameSetTarn::N1xls1Click()
{
    if (TransferRefusal::Refused(IsTransferring(), m_prompter))
        return;
    CommitEdits();
    const QString fileName = m_prompter.openFileName(kSpreadsheetFilter);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        const StringGridModel::MarkedEdit loaded(GoodsModel());
        // The reader program is passed in from a member that the constructor sets to the default
        // one.
        return SpreadsheetGoods::Import(fileName, GoodsModel(), m_xlsReaderProgram);
    }());
}

// Serves both export commands. The format is not passed on to Export, which gets only the model
// and the file name; filter and suffix shape just the dialog.
void TFrameSetTarn::exportGoodsToSpreadsheet(const QString& filter, const QString& suffix)
{
    if (TransferRefusal::Refused(IsTransferring(), m_prompter))
        return;
    CommitEdits();
    const QString fileName = m_prompter.saveFileName(filter, suffix);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        return SpreadsheetGoods::Export(GoodsModel(), fileName);
    }());
}

// Shows an error or, on success, a message if there is one. Changes are a separate warning, one
// per line, in either case, so a successful import with a message and two changes gives two boxes.
void TFrameSetTarn::Report(const ExchangeResult& result)
{
    if (!result.ok)
        m_prompter.error(result.message);
    else if (!result.message.isEmpty())
        m_prompter.information(result.message);
    if (!result.changes.isEmpty())
        m_prompter.warning(result.changes.join(u"\r\n"_s));
}

// Leaves the enabled state of the register buttons alone, unlike OtherTabSheetShow; whoever
// receives goodsTabShown can set it through EnableKktButtons.
void TFrameSetTarn::TabSheet2Show()
{
    m_writeChanged->show();
    Q_EMIT goodsTabShown();
}

// The show handler of the operators, groups, cliche and agents tabs.
void TFrameSetTarn::OtherTabSheetShow()
{
    m_writeChanged->hide();
    Q_EMIT otherTabShown();
    // Comes after the signal, so the buttons end up enabled even if a directly connected slot has
    // just disabled them.
    EnableKktButtons(true);
}
