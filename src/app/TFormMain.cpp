// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TFormMain.h"

#include "app/FileVersion.h"
#include "app/LongOperationScope.h"
#include "app/TFormSett.h"
#include "app/TFormVersion.h"
#include "common/Prompter.h"
#include "common/SystemErrorText.h"
#include "common/TransferRefusal.h"
#include "exchange/files/ConfigFile.h"
#include "link/ComPortList.h"
#include "scanner/ScannerController.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"
#include "ui/scanner/RunScannerSettings.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

#ifndef Q_OS_WIN
// Why the settings file cannot be read, as the system says it.
QString settingsReadFailure(const QString& fileName)
{
    if (QFileInfo(fileName).isDir())
        return RussianSystemReason(qt_error_string(EISDIR));
    QFile file(fileName);
    return RussianSystemReason(file.open(QIODevice::ReadOnly) ? QString() : file.errorString());
}
#endif

const QString kCaption = u"Программирование параметров GSM модуля."_s;
constexpr QSize kClientSize(905, 646);
constexpr int kStatusBarHeight = 19;
const QString kConfigFilter = u"Байлы конфигурации (*.conf)"_s;
const QString kConfigSuffix = u"conf"_s;
const QString kExchangeLogName = u"kktprog.log"_s;
const QString kPlacementKey = u"MainWindow/Geometry"_s;
const QString kFrameKey = u"MainWindow/Frame"_s;

// While the window manager takes the window over, the window system may report
// margins that no frame has.
bool FrameKnown(const QMargins& frame)
{
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
           frame.bottom() >= 0;
}

// The frame's widths as the placement file keeps them: "left top right bottom".
QString FrameText(const QMargins& frame)
{
    return u"%1 %2 %3 %4"_s.arg(frame.left())
        .arg(frame.top())
        .arg(frame.right())
        .arg(frame.bottom());
}

QMargins FrameFrom(const QString& text)
{
    const QStringList widths = text.split(u' ');
    if (widths.size() != 4)
        return {};
    const QMargins frame(widths[0].toInt(), widths[1].toInt(), widths[2].toInt(),
                         widths[3].toInt());
    return FrameKnown(frame) ? frame : QMargins();
}

} // namespace

TFormMain::TFormMain(QString programDir, Prompter& prompter, PortEnumerator enumComPorts,
                     QWidget* parent)
    : QMainWindow(parent), m_programDir(std::move(programDir)), m_prompter(prompter),
      m_enumComPorts(std::move(enumComPorts)), m_transport(m_programDir), m_link(m_transport),
      m_openFolder(
          [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); })
{
    // Asking the system for its serial devices takes a while: it runs beside the
    // building and showing of the window, and start-up takes the list at its step.
    m_portsFound = std::async(std::launch::async, m_enumComPorts, m_programDir);
    setObjectName(u"FormMain"_s);
    setWindowTitle(kCaption);
    CreateMenu();

    m_panel1 = new QFrame(this);
    m_panel1->setObjectName(u"Panel1"_s);
    m_panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* content = new QGridLayout(m_panel1);
    content->setContentsMargins(1, 1, 1, 1);
    setCentralWidget(m_panel1);
    AddEmptyHint();

    auto* status = new QStatusBar(this);
    status->setObjectName(u"StatusBar1"_s);
    status->setFixedHeight(kStatusBarHeight);
    setStatusBar(status);
#ifdef Q_OS_UNIX
    // Settings, links and logs made as root stay root's: the user could not
    // change them later.
    if (::geteuid() == 0) {
        auto* rootWarning = new QLabel(u"Программа запущена от имени root: файлы, которые она "
                                       u"создаст, пользователь потом не сможет изменить."_s,
                                       status);
        rootWarning->setObjectName(u"RootWarning"_s);
        status->addWidget(rootWarning);
    }
#endif

    const QSize size(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    setMinimumSize(size);
    resize(size);
}

TFormMain::TFormMain(QString programDir, Prompter& prompter, QWidget* parent)
    : TFormMain(std::move(programDir), prompter, EnumComPorts, parent)
{
}

TFormMain::~TFormMain() = default;

QAction* TFormMain::AddItem(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

void TFormMain::CreateMenu()
{
    QMenu* file = menuBar()->addMenu(u"&Файл"_s);
    file->setObjectName(u"N1"_s);
    m_saveConfigItem = AddItem(file, u"N7"_s, u"&Сохранить конфигурацию"_s);
    m_saveConfigItem->setEnabled(false);
    m_saveConfigItem->setShortcut(QKeySequence::Save);
    connect(m_saveConfigItem, &QAction::triggered, this, &TFormMain::N7Click);
    QAction* load = AddItem(file, u"N8"_s, u"&Загрузить конфигурацию"_s);
    load->setShortcut(QKeySequence::Open);
    connect(load, &QAction::triggered, this, &TFormMain::N8Click);
    file->addSeparator()->setObjectName(u"N10"_s);
    connect(AddItem(file, u"N2"_s, u"В&ыход"_s), &QAction::triggered, this, &TFormMain::N2Click);

    QMenu* settings = menuBar()->addMenu(u"&Настройки"_s);
    settings->setObjectName(u"N3"_s);
    connect(AddItem(settings, u"N4"_s, u"&Связь с ККТ"_s), &QAction::triggered, this,
            &TFormMain::N4Click);
    connect(AddItem(settings, u"Scanner"_s, u"С&канер штрих-кода"_s), &QAction::triggered, this,
            &TFormMain::ScannerClick);
    m_exchangeLogItem = AddItem(settings, u"ExchangeLog"_s, u"Журнал обмена"_s);
    m_exchangeLogItem->setCheckable(true);
    connect(m_exchangeLogItem, &QAction::toggled, this, &TFormMain::ExchangeLogClick);
    connect(&m_verifyAfterWrite, &VerifyAfterWriteSetting::Changed, this,
            &TFormMain::KeepVerifyAfterWrite);
    connect(AddItem(settings, u"OpenLog"_s, u"Открыть журнал"_s), &QAction::triggered, this,
            &TFormMain::OpenLogClick);

    m_programmingMenu = menuBar()->addMenu(u"&Программирование"_s);
    m_programmingMenu->setObjectName(u"N5"_s);
    connect(AddItem(m_programmingMenu, u"GSM1"_s, u"Параметры &GSM"_s), &QAction::triggered, this,
            &TFormMain::GSM1Click);
    connect(AddItem(m_programmingMenu, u"NTarn1"_s, u"Параметры &Tarn"_s), &QAction::triggered, this,
            &TFormMain::NTarn1Click);
    EnableProgramming(false);

    QAction* version = menuBar()->addAction(u"&Версия"_s);
    version->setObjectName(u"N6"_s);
    connect(version, &QAction::triggered, this, &TFormMain::N6Click);
}

void TFormMain::EnableProgramming(bool on)
{
    m_programmingMenu->menuAction()->setEnabled(on);
}

void TFormMain::setVisible(bool visible)
{
    // Placed before the window exists, the window is placed by its frame's corner,
    // which the window manager honours when it maps the window; a window placed by
    // its client area must be moved again once the frame is known, and the window
    // manager may still apply the first place after that second move.
    if (visible && !windowHandle())
        PlaceBeforeShown();
    QMainWindow::setVisible(visible);
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_startedUp)
        return;
    m_startedUp = true;
    // The window manager adds its frame after the window is shown.
    windowHandle()->installEventFilter(this);
    FormShow();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // No event tells of the frame itself: each event to the window until then asks.
    if (watched == windowHandle() && !m_placedInFrame && FrameKnown(windowHandle()->frameMargins()))
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_placedInFrame)
                    FitInFrame();
            },
            Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // The window is not kept waiting for a thread it does not show; a window
    // closed by then has no use for it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_scanner && isVisible())
                m_scanner->CreateReader();
        },
        Qt::QueuedConnection);
}

// The start-up sequence. When the settings cannot be read the window closes once
// the sequence has finished. The frames are made when first shown or used.
void TFormMain::FormShow()
{
    m_settingsLoaded = LoadSettingsStep();
    EnumComPortsStep();
    EnableProgramming(false);
    ShowVersionInCaption();
    StartScannerPart();
    if (!m_settingsLoaded)
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
}

bool TFormMain::LoadSettingsStep()
{
    m_settingsFile = ProgSettPath(m_programDir);
    QString reason;
    if (PrepareProgSett(m_programDir, reason) &&
        LoadSettings(m_settingsFile, m_settings)) {
        m_transferSettings = LoadTransferSettings(m_settingsFile);
        m_exchangeLogItem->setChecked(m_transferSettings.ExchangeLog);
        m_verifyAfterWrite.SetOn(m_transferSettings.VerifyAfterWrite);
        return true;
    }
#ifdef Q_OS_WIN
    Q_UNUSED(reason);
    const QString advice = u"Попробуйте запустить программу от имени Администратора!"_s;
#else
    if (reason.isEmpty())
        reason = settingsReadFailure(m_settingsFile);
    const QString advice = QDir::toNativeSeparators(m_settingsFile) + u": "_s + reason;
#endif
    m_prompter.information(u"ВНИМАНИЕ!\r\nНе удалось прочитать файл настроек - ProgSett.ini!\r\n"_s +
                           advice);
    return false;
}

void TFormMain::EnumComPortsStep()
{
    m_comList = m_portsFound.get();
    if (!m_comList.isEmpty())
        return;
    EnableProgramming(false);
    m_prompter.information(u"ВНИМАНИЕ!\r\nНа ПК не обнаружено ни одного COM порта!\r\n"
                           u"Связь с ККТ не будет установлена!"_s);
}

TFrameGsmSetting* TFormMain::GsmFrame()
{
    if (!m_gsmFrame)
        CreateGsmFrame();
    return m_gsmFrame;
}

TFrameSetTarn* TFormMain::SetTarnFrame()
{
    if (!m_setTarnFrame)
        CreateSetTarnFrame();
    return m_setTarnFrame;
}

void TFormMain::CreateGsmFrame()
{
    m_gsmFrame = new TFrameGsmSetting(m_prompter, m_link, m_settings, m_panel1);
    PlaceFrame(m_gsmFrame);
    m_gsmFrame->InitGsmGrid();
    connect(m_gsmFrame, &TFrameGsmSetting::TransferFinished, this,
            &TFormMain::CloseWhenTransferEnds, Qt::QueuedConnection);
    m_gsmFrame->FollowVerifySetting(m_verifyAfterWrite);
}

void TFormMain::CreateSetTarnFrame()
{
    m_setTarnFrame = new TFrameSetTarn(m_prompter, m_link, m_settings, m_panel1);
    PlaceFrame(m_setTarnFrame);
    m_setTarnFrame->InitGrids();
    connect(m_setTarnFrame, &TFrameSetTarn::TransferFinished, this,
            &TFormMain::CloseWhenTransferEnds, Qt::QueuedConnection);
    m_setTarnFrame->FollowVerifySetting(m_verifyAfterWrite);
    // The scanner follows the tabs once start-up has made it.
    connect(m_setTarnFrame, &TFrameSetTarn::goodsTabShown, this, [this] {
        if (m_scanner)
            m_scanner->GoodsTabShown();
    });
    connect(m_setTarnFrame, &TFrameSetTarn::otherTabShown, this, [this] {
        if (m_scanner)
            m_scanner->OtherTabShown();
    });
    m_scannerGoodsTab.FrameMade(*m_setTarnFrame);
}

void TFormMain::PlaceFrame(QWidget* frame)
{
    frame->hide();
    // Both frames share the one cell of the content area; only the shown one counts.
    static_cast<QGridLayout*>(m_panel1->layout())->addWidget(frame, 0, 0);
}

// Reads Scan.cfg; the reader is made, paused, once the window has been drawn,
// and the goods tab runs it.
void TFormMain::StartScannerPart()
{
    m_scanner = std::make_unique<ScannerController>(m_programDir, m_settings, m_scannerGoodsTab,
                                                    m_prompter);
    m_scanner->ReadScanCfg();
}

bool TFormMain::FormReady() const
{
    return m_scanner && m_scanner->FormReady();
}

void TFormMain::ShowVersionInCaption()
{
    m_versionText = GetFileVersionText(QCoreApplication::applicationFilePath());
    setWindowTitle(windowTitle() + u" (ver."_s + m_versionText + u')');
}

void TFormMain::ShowFrame(QWidget* frame)
{
    if (frame == m_currentFrame)
        return;
    if (m_currentFrame)
        m_currentFrame->hide();
    m_currentFrame = frame;
    m_emptyHint->hide();
    frame->show();
    m_saveConfigItem->setEnabled(true);
}

void TFormMain::GSM1Click()
{
    ShowFrame(GsmFrame());
}

void TFormMain::NTarn1Click()
{
    ShowFrame(SetTarnFrame());
}

void TFormMain::N2Click()
{
    close();
}

void TFormMain::N4Click()
{
    TFormSett dialog(DescribedPorts(m_comList),
                     [this] { return DescribedPorts(m_enumComPorts(m_programDir)); }, m_settings,
                     m_link, m_prompter, this);
    dialog.SetAccessCheck(
        [this](const QString& port) { return PortAccessProblem(port, m_programDir); });
    if (dialog.exec() == QDialog::Accepted)
        EnableProgramming(true);
}

void TFormMain::N6Click()
{
    TFormVersion version(m_versionText, this);
    version.ShowSettingsFile(m_settingsFile);
    version.exec();
}

void TFormMain::ScannerClick()
{
    if (!m_scanner)
        return;
    if (const std::optional<TScanCfg> applied = RunScannerSettings(*m_scanner, m_prompter, this))
        ConfigRecord().Scanner = {true, applied->ComPort, applied->SpeedPort, true};
}

const TConfig& TFormMain::Config() const
{
    if (!m_config)
        m_config = std::make_unique<TConfig>();
    return *m_config;
}

TConfig& TFormMain::ConfigRecord()
{
    Config();
    return *m_config;
}

ConfigGrids TFormMain::CommittedGrids()
{
    TFrameGsmSetting& gsm = *GsmFrame();
    TFrameSetTarn& tarn = *SetTarnFrame();
    gsm.CommitEdits();
    tarn.CommitEdits();
    return {gsm.GsmGrid(),         tarn.OperModel(),   tarn.GoodsModel(),
            tarn.GroupsModel(),    tarn.ClicheModel(), tarn.AgentsModel()};
}

void TFormMain::N7Click()
{
    // A transfer processes events between its commands: a save under a read
    // would keep a half-read grid.
    if (!m_startedUp || TransferRefusal::Refused(TransferRunning(), m_prompter))
        return;
    const QString fileName = m_prompter.saveFileName(kConfigFilter, kConfigSuffix);
    if (fileName.isEmpty())
        return;
    ConfigFile::GatherConfig(CommittedGrids(), ConfigRecord());
    ExchangeResult written;
    {
        const LongOperationScope wait(this, m_configPause);
        written = ConfigFile::WriteConfigFile(ConfigRecord(), fileName);
    }
    if (!written.ok)
        m_prompter.error(written.message);
}

void TFormMain::N8Click()
{
    // A register transfer processes events between its commands; loading the
    // grids under it would mix the file with the register's values.
    if (!m_startedUp || TransferRefusal::Refused(TransferRunning(), m_prompter))
        return;
    QString fileName = m_prompter.openFileName(kConfigFilter);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty() && !QFileInfo::exists(fileName))
        fileName += u'.' + kConfigSuffix;
    // A name that names no file would empty every grid: most likely a typing slip.
    if (!QFileInfo(fileName).isFile()) {
        m_prompter.error(u"Файл конфигурации не найден:\r\n"_s +
                         QDir::toNativeSeparators(fileName));
        return;
    }
    ExchangeResult read;
    {
        const LongOperationScope wait(this, m_configPause);
        read = ConfigFile::ReadConfigFile(fileName, ConfigRecord());
    }
    if (!read.ok) {
        m_prompter.error(read.message);
        return;
    }
    ConfigFile::ShowConfig(ConfigRecord(), CommittedGrids());
}

QString TFormMain::ExchangeLogPath() const
{
    return QDir(ExchangeLog::Folder(m_programDir)).filePath(kExchangeLogName);
}

void TFormMain::ExchangeLogClick(bool on)
{
    m_link.SetLog(nullptr);
    m_exchangeLog.reset();
    if (on) {
        m_exchangeLog.emplace(ExchangeLogPath());
        m_link.SetLog(&*m_exchangeLog);
    }
    m_transferSettings.ExchangeLog = on;
    KeepTransferSettings();
}

void TFormMain::KeepVerifyAfterWrite(bool on)
{
    m_transferSettings.VerifyAfterWrite = on;
    KeepTransferSettings();
}

void TFormMain::KeepTransferSettings()
{
    // Settings that could not be read are not written over.
    if (m_settingsLoaded)
        SaveTransferSettings(m_settingsFile, m_transferSettings);
}

void TFormMain::OpenLogClick()
{
    m_openFolder(QFileInfo(ExchangeLogPath()).absolutePath());
}

bool TFormMain::TransferRunning() const
{
    return (m_gsmFrame && m_gsmFrame->IsTransferring()) ||
           (m_setTarnFrame && m_setTarnFrame->IsTransferring());
}

// A transfer processes events between its commands, so the window can be asked
// to close in the middle of one. Asked whether to stop it: yes stops it after the
// command under way and closes when it has ended; no lets it run on.
void TFormMain::closeEvent(QCloseEvent* event)
{
    if (TransferRunning()) {
        event->ignore();
        if (!m_closePending && m_prompter.confirm(u"Прервать передачу и выйти?"_s)) {
            m_closePending = true;
            if (m_setTarnFrame)
                m_setTarnFrame->StopTransfer();
            if (m_gsmFrame)
                m_gsmFrame->StopTransfer();
        }
        return;
    }
    // Settings that could not be read are not written over.
    if (m_settingsLoaded)
        SaveSettings(m_settingsFile, m_settings);
    if (!m_placementFile.isEmpty()) {
        QSettings placement(m_placementFile, QSettings::IniFormat);
        placement.setValue(kPlacementKey, normalGeometry());
        if (windowHandle() && FrameKnown(windowHandle()->frameMargins()))
            placement.setValue(kFrameKey, FrameText(windowHandle()->frameMargins()));
    }
    event->accept();
}

void TFormMain::CloseWhenTransferEnds()
{
    if (!m_closePending || TransferRunning())
        return;
    m_closePending = false;
    close();
}

// The ports found, each with what the system knows of its device.
QList<ComPortInfo> TFormMain::DescribedPorts(const QStringList& names) const
{
    const QList<ComPortInfo> known = ListComPorts(m_programDir);
    QList<ComPortInfo> ports;
    for (const QString& name : names) {
        const auto found = std::find_if(known.begin(), known.end(),
                                        [&](const ComPortInfo& port) { return port.name == name; });
        ports.append(found != known.end() ? *found : ComPortInfo{name, name, {}, {}, {}, {}});
    }
    return ports;
}

// Until a frame is shown the content area says how to get one.
void TFormMain::AddEmptyHint()
{
    m_emptyHint = new QLabel(
        u"Выберите COM порт в меню «Настройки» → «Связь с ККТ» и нажмите «Применить», затем "
        u"откройте «Программирование» → «Параметры GSM» или «Параметры Tarn»."_s,
        m_panel1);
    m_emptyHint->setObjectName(u"EmptyHint"_s);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setEnabled(false);
    static_cast<QGridLayout*>(m_panel1->layout())->addWidget(m_emptyHint, 0, 0);
}

void TFormMain::RememberPlacementIn(const QString& fileName)
{
    m_placementFile = fileName;
    const QSettings placement(fileName, QSettings::IniFormat);
    m_rememberedGeometry = placement.value(kPlacementKey).toRect();
    m_rememberedFrame = FrameFrom(placement.value(kFrameKey).toString());
    if (m_rememberedGeometry.isValid())
        resize(m_rememberedGeometry.size().expandedTo(minimumSize()));
}

const QScreen* TFormMain::PlacementScreen() const
{
    // A window remembered on a screen that is gone comes back on this one.
    const QScreen* remembered = m_rememberedGeometry.isValid()
                                    ? QGuiApplication::screenAt(m_rememberedGeometry.center())
                                    : nullptr;
    return remembered ? remembered : screen();
}

void TFormMain::PlaceBeforeShown()
{
    const QScreen* target = PlacementScreen();
    if (!target)
        return;
    const QRect available = target->availableGeometry();
    // The frame of the last run stands in for the one the window manager will add.
    const QMargins frame = m_rememberedFrame;
    ScrollWhenTooSmall(available.size().shrunkBy(frame));
    const QRect client =
        m_rememberedGeometry.isValid()
            ? WindowPlacement::Inside(m_rememberedGeometry, minimumSize(), frame, available)
            : WindowPlacement::Centred(size(), minimumSize(), frame, available);
    resize(client.size());
    // A place remembered without its frame that needs no moving is kept as the
    // client area's own; every other place is given by the frame's corner.
    if (frame.isNull() && client == m_rememberedGeometry) {
        setGeometry(client);
        return;
    }
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
    m_placedByFrameCorner = true;
}

void TFormMain::FitInFrame()
{
    const QScreen* target = PlacementScreen();
    if (!target)
        return;
    const QRect available = target->availableGeometry();
    const QMargins frame = windowHandle()->frameMargins();
    m_placedInFrame = true;
    ScrollWhenTooSmall(available.size().shrunkBy(frame));
    const QRect framed = frameGeometry();
    if (m_placedByFrameCorner && available.contains(framed.topLeft())) {
        // The corner stands where it was asked for: only a size that runs past the
        // screen's edge changes, so the window manager is never asked to move it.
        const QSize room(available.right() + 1 - framed.left(),
                         available.bottom() + 1 - framed.top());
        const QSize fitting = size().boundedTo(room.shrunkBy(frame)).expandedTo(minimumSize());
        if (fitting.grownBy(frame).width() <= room.width() &&
            fitting.grownBy(frame).height() <= room.height()) {
            if (fitting != size())
                resize(fitting);
            return;
        }
    }
    setGeometry(WindowPlacement::Inside(geometry(), minimumSize(), frame, available));
}

void TFormMain::ScrollWhenTooSmall(QSize room)
{
    if (minimumWidth() <= room.width() && minimumHeight() <= room.height())
        return;
    if (centralWidget() == m_panel1) {
        // The content area keeps its size and scrolls; the window takes the screen.
        const QSize content = m_panel1->size().expandedTo(
            QSize(kClientSize.width(), kClientSize.height() - kStatusBarHeight));
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(u"ContentScroll"_s);
        scroll->setAccessibleName(u"Рабочая область"_s);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // It draws no focus, so Tab passes it by; it still scrolls the focused control into view.
        scroll->setFocusPolicy(Qt::NoFocus);
        takeCentralWidget();
        m_panel1->setMinimumSize(content);
        scroll->setWidget(m_panel1);
        setCentralWidget(scroll);
        // Both are shown now, with the window, not on the next pass of the loop.
        m_panel1->show();
        scroll->show();
    }
    setMinimumSize(minimumSize().boundedTo(room));
}
