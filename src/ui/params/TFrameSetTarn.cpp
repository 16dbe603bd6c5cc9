#include "ui/params/TFrameSetTarn.h"

#include "widgets/BusyCursor.h"
#include "widgets/CircleShape.h"
#include "exchange/ExchangeResult.h"
#include "exchange/GoodsBaseFile.h"
#include "params/KeyRule.h"
#include "ui/params/KeyRuleValidator.h"
#include "exchange/OneCExchangeFile.h"
#include "common/Prompter.h"
#include "params/StringGridModel.h"
#include "params/TarnGridLayout.h"
#include "ui/params/TarnGridView.h"
#include "params/TarnTransfer.h"
#include "params/TarnTransferPlan.h"
#include "exchange/SpreadsheetGoods.h"
#include "exchange/XlsTool.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRangeBoxWidth = 65;
constexpr int kKktButtonWidth = 137;
// Erasing the whole goods base takes the register far longer than one field.
constexpr qint32 kClearTimeOutMs = 30000;

// The file dialogs of the goods tab: filters and default extensions.
const QString kSaveGoodsFilter = u"Файлы БД (*.dbtarn)"_s;
const QString kOpenGoodsFilter = u"Байлы БД (*.dbtarn)"_s;
const QString kGoodsSuffix = u"dbtarn"_s;
const QString kOneCFilter = u"Файлы обмена с 1С (*.1cdb)"_s;
const QString kOneCSuffix = u"1cdb"_s;
const QString kXlsFilter = u"Файлы обмена с 1С (*.xls *.xlsx *.ods *.csv)"_s;
const QString kXlsxFilter = u"Книги Excel (*.xlsx)"_s;
const QString kXlsxSuffix = u"xlsx"_s;
const QString kCsvFilter = u"Файлы CSV (*.csv)"_s;
const QString kCsvSuffix = u"csv"_s;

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

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QFrame* NewRule(const QString& name, QWidget* parent)
{
    auto* rule = new QFrame(parent);
    rule->setObjectName(name);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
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
    TarnGrid Grid;
    QString SheetName;
    QString Caption;
    QString GridName;
    QHash<ValueLists::Kind, QString> DropDownNames;
    QString FromName;
    QString ToName;
    QString ToText;
    int RangeLength;
};

TFrameSetTarn::TFrameSetTarn(Prompter& prompter, KktLink& link, const TStructSetting& settings,
                             QWidget* parent)
    : QFrame(parent), m_prompter(prompter), m_link(link), m_settings(settings),
      m_pageControl(new QTabWidget(this)), m_progressBar(new QProgressBar(this)),
      m_button3(NewButton(u"Button3"_s, u"Записать в ККТ"_s, this)),
      m_button4(NewButton(u"Button4"_s, u"Прочитать из ККТ"_s, this)),
      m_xlsReaderProgram(XlsTool::DefaultReaderProgram())
{
    setObjectName(u"FrameSetTarn"_s);
    setFocusPolicy(Qt::TabFocus);
    resize(903, 587);

    auto* title = NewLabel(u"Label1"_s, u"Параметры Tarn"_s, this);
    QFont titleFont(u"Times New Roman"_s);
    titleFont.setPixelSize(21);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_pageControl->setObjectName(u"PageControl1"_s);
    m_progressBar->setObjectName(u"ProgressBar1"_s);
    m_progressBar->setRange(0, 100);
    m_progressBar->hide();
    // The buttons keep their place while the progress bar is hidden.
    QSizePolicy keepPlace = m_progressBar->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_progressBar->setSizePolicy(keepPlace);
    m_button3->setFixedWidth(kKktButtonWidth);
    m_button4->setFixedWidth(kKktButtonWidth);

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
         u"6000"_s,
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
    bottomRow->addWidget(m_progressBar, 1);
    bottomRow->addSpacing(40);
    bottomRow->addWidget(m_button3);
    bottomRow->addWidget(m_button4);
    frameLayout->addLayout(bottomRow);

    connect(m_button3, &QPushButton::clicked, this, &TFrameSetTarn::Button3Click);
    connect(m_button4, &QPushButton::clicked, this, &TFrameSetTarn::Button4Click);
}

void TFrameSetTarn::BuildTab(const TabDesign& design)
{
    Tab& tab = TabOf(design.Grid);
    tab.Cells = new StringGridModel(int(TarnGridLayout::Columns(design.Grid).size()),
                                    TarnGridLayout::RowCount(design.Grid), this);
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
    if (design.Grid == TarnGrid::Goods)
        BuildGoodsControls(*rangeRow, *sheetLayout);
    rangeRow->addStretch(1);
    rangeRow->addWidget(new QLabel(u"Диапазон:  с"_s, tab.Sheet));
    rangeRow->addWidget(tab.From);
    rangeRow->addWidget(new QLabel(u"по"_s, tab.Sheet));
    rangeRow->addWidget(tab.To);
    sheetLayout->addLayout(rangeRow);
    m_pageControl->addTab(tab.Sheet, design.Caption);
}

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
    auto* button6 = NewButton(u"Button6"_s, u"Перейти к товару"_s, sheet);
    upperRow->addWidget(m_edit11);
    upperRow->addWidget(button6);
    upperRow->addStretch(1);
    auto* shape1 = new CircleShape(sheet);
    shape1->setObjectName(u"Shape1"_s);
    shape1->setFixedSize(15, 15);
    upperRow->addWidget(shape1);
    upperRow->addWidget(NewLabel(u"Label14"_s, u"Сканер шрих-кода"_s, sheet));
    sheetLayout.addLayout(upperRow);

    auto* button1 = NewButton(u"Button1"_s, u"Сохранить в файл"_s, sheet);
    auto* button2 = NewButton(u"Button2"_s, u"Загрузить из файла"_s, sheet);
    m_button5 = NewButton(u"Button5"_s, u"Очистить базу в ККТ"_s, sheet);
    m_button7 = NewButton(u"Button7"_s, u"1C: Предприятие"_s, sheet);
    for (QWidget* control : std::initializer_list<QWidget*>{button1, button2, m_button5, m_button7})
        rangeRow.addWidget(control);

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
    m_popupMenu->addSeparator()->setObjectName(u"N3"_s);
    // "Отмена" only closes the menu.
    m_popupMenu->addAction(u"Отмена"_s)->setObjectName(u"N1"_s);

    connect(button1, &QPushButton::clicked, this, &TFrameSetTarn::Button1Click);
    connect(button2, &QPushButton::clicked, this, &TFrameSetTarn::Button2Click);
    connect(m_button5, &QPushButton::clicked, this, &TFrameSetTarn::Button5Click);
    connect(button6, &QPushButton::clicked, this, &TFrameSetTarn::Button6Click);
    m_button7->installEventFilter(this); // its mouse-up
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
}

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

void TFrameSetTarn::EnableKktButtons(bool enabled)
{
    m_button5->setEnabled(enabled);
    m_button3->setEnabled(enabled);
    m_button4->setEnabled(enabled);
}

void TFrameSetTarn::CommitEdits()
{
    for (Tab& tab : m_tabs)
        tab.Grid->CommitOpenEditor();
}

RememberedCell TFrameSetTarn::Cell(TarnGrid grid) const
{
    return m_tabs[std::size_t(grid)].Grid->Remembered();
}

bool TFrameSetTarn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button7 && event->type() == QEvent::MouseButtonRelease) {
        Button7MouseUp(*static_cast<QMouseEvent*>(event));
    } else if (event->type() == QEvent::Show && !event->spontaneous()) {
        // A spontaneous show is the window coming back from the task bar: no tab
        // has become visible then.
        const bool tabSheet = std::any_of(m_tabs.begin(), m_tabs.end(), [watched](const Tab& tab) {
            return tab.Sheet == watched;
        });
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
    CommitEdits();
    const QString fileName = m_prompter.saveFileName(kSaveGoodsFilter, kGoodsSuffix);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        return GoodsBaseFile::Save(GoodsModel(), fileName);
    }());
}

void TFrameSetTarn::Button2Click()
{
    CommitEdits();
    const QString fileName = m_prompter.openFileName(kOpenGoodsFilter);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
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

void TFrameSetTarn::Transfer(KktMode mode)
{
    // Events are processed between commands, so a second press can arrive here
    // while a transfer runs: it is ignored.
    if (m_transferring)
        return;
    m_transferring = true;
    const auto finished = qScopeGuard([this] {
        m_progressBar->hide();
        m_transferring = false;
        Q_EMIT TransferFinished();
    });

    const auto grid = TarnGrid(m_pageControl->currentIndex());
    Tab& tab = TabOf(grid);
    // An open editor would otherwise be written late, or over what is read.
    CommitEdits();
    if (!CheckRange(*tab.From, *tab.To, TarnTransferPlan::Plan(grid).Maximum))
        return;
    m_progressBar->setValue(0);
    m_progressBar->show();
    QCoreApplication::processEvents();

    TarnTransfer transfer(m_link, Connection(),
                          [this](int percent) { m_progressBar->setValue(percent); });
    const std::optional<TarnTransfer::Failure> failure =
        transfer.Run(grid, *tab.Cells, mode, tab.From->text().toInt(), tab.To->text().toInt());
    if (failure)
        m_prompter.error(
            TarnTransferPlan::FailureMessage(grid, mode, failure->Code, failure->GridRow));
    m_progressBar->hide();
    QCoreApplication::processEvents();
}

bool TFrameSetTarn::CheckRange(QLineEdit& from, QLineEdit& to, int maximum)
{
    const auto refuse = [this](QLineEdit& box, const QString& message) {
        m_prompter.information(message);
        box.setFocus();
        return false;
    };
    const QString badStart = u"ВНИМАНИЕ!\r\nНеверно введено значение начала диапазона!"_s;
    const QString badEnd = u"ВНИМАНИЕ!\r\nНеверно введено значение конца диапазона!"_s;

    if (from.text().isEmpty())
        return refuse(from, badStart);
    if (to.text().isEmpty())
        return refuse(to, badEnd);
    bool isNumber = false;
    const int first = from.text().toInt(&isNumber, 10);
    if (!isNumber)
        return false;
    if (first == 0)
        return refuse(from, u"ВНИМАНИЕ!\r\nЗначение начала диапазона не может начинаться с 0!"_s);
    if (first > maximum)
        return refuse(from, badStart);
    const int last = to.text().toInt(&isNumber, 10);
    if (!isNumber)
        return false;
    if (last > maximum)
        return refuse(to, badEnd);
    if (last < first)
        return refuse(from, badStart);
    return true;
}

void TFrameSetTarn::Button5Click()
{
    if (m_transferring)
        return;
    if (!m_prompter.confirm(u"Внимание!\r\nВы действительно хотите очистить базу в ККТ!"_s))
        return;
    KktConnection connection = Connection();
    connection.TimeOut = kClearTimeOutMs;
    quint8 status = 0;
    const quint8 result = m_link.ClearKktGoodsBase(connection, status);
    if (result != KktResult::Done)
        m_prompter.error(u"Внимание!\r\nОшибка очистки базы - "_s + QString::number(result) + u'!');
    else
        m_prompter.information(u"База успешно очищена!"_s);
}

KktConnection TFrameSetTarn::Connection() const
{
    KktConnection connection;
    connection.PortName = m_settings.Port.Name;
    connection.Speed = m_settings.Port.Speed;
    connection.TimeOut = m_settings.Port.TimeOut;
    connection.NumKKT = m_settings.NumKKT;
    return connection;
}

void TFrameSetTarn::Button6Click()
{
    const QString text = m_edit11->text();
    // The box takes digits only, so its text is empty or a number; 00 and 0000
    // name no item either.
    const int item = text.toInt();
    QString refusal;
    if (text.isEmpty())
        refusal = u"ВНИМАНИЕ!\r\nНе введён номер товара!"_s;
    else if (item == 0)
        refusal = u"ВНИМАНИЕ!\r\nНомер товара не может быть 0!"_s;
    else if (item > TarnGridLayout::GoodsItemCount)
        refusal = u"ВНИМАНИЕ!\r\nНомер товара не может быть больше 6000!"_s;
    if (!refusal.isEmpty()) {
        m_prompter.information(refusal);
        m_edit11->setFocus();
        return;
    }
    TarnGridView& goods = *TabOf(TarnGrid::Goods).Grid;
    goods.setFocus();
    goods.SelectCell(1, item);
    goods.scrollTo(goods.currentIndex());
}

void TFrameSetTarn::Button7MouseUp(QMouseEvent& event)
{
    if (event.button() == Qt::LeftButton)
        m_popupMenu->popup(m_button7->mapToGlobal(event.position().toPoint()));
}

void TFrameSetTarn::N11Click()
{
    CommitEdits();
    const QString fileName = m_prompter.openFileName(kOneCFilter);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        return OneCExchangeFile::Import(GoodsModel(), fileName);
    }());
}

void TFrameSetTarn::N12Click()
{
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
    CommitEdits();
    const QString fileName = m_prompter.openFileName(kXlsFilter);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        return SpreadsheetGoods::Import(fileName, GoodsModel(), m_xlsReaderProgram);
    }());
}

void TFrameSetTarn::exportGoodsToSpreadsheet(const QString& filter, const QString& suffix)
{
    CommitEdits();
    const QString fileName = m_prompter.saveFileName(filter, suffix);
    if (fileName.isEmpty())
        return;
    Report([&] {
        const BusyCursor busy;
        return SpreadsheetGoods::Export(GoodsModel(), fileName);
    }());
}

void TFrameSetTarn::Report(const ExchangeResult& result)
{
    if (!result.ok)
        m_prompter.error(result.message);
    else if (!result.message.isEmpty())
        m_prompter.information(result.message);
    if (!result.changes.isEmpty())
        m_prompter.warning(result.changes.join(u"\r\n"_s));
}

void TFrameSetTarn::TabSheet2Show()
{
    Q_EMIT goodsTabShown();
}

// The show handler of the operators, groups, cliche and agents tabs.
void TFrameSetTarn::OtherTabSheetShow()
{
    Q_EMIT otherTabShown();
    EnableKktButtons(true);
}
