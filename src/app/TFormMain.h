// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/LazyGoodsTab.h"
#include "common/ConnectionSettings.h"
#include "common/TransferSettings.h"
#include "common/VerifyAfterWriteSetting.h"
#include "exchange/files/TConfig.h"
#include "link/ComPortInfo.h"
#include "link/ExchangeLog.h"
#include "link/KktLink.h"
#include "link/SerialPortTransport.h"

#include <QMainWindow>
#include <QMargins>
#include <QStringList>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class Prompter;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScreen;
class ScannerController;
class TFrameGsmSetting;
class TFrameSetTarn;
struct ConfigGrids;

// The main window: the menu, the content area that shows one of the two
// parameter frames, the connection settings of the run, the register link, the
// barcode scanner and the configuration record that the *.conf files go
// through. Its start-up runs when it is first shown; what the first window does
// not show (the two frames, the scanner's reader) is made when first needed.
class TFormMain final : public QMainWindow
{
    Q_OBJECT

public:
    // The serial ports of the PC, given the program folder.
    using PortEnumerator = std::function<QStringList(const QString& programDir)>;
    // Shows a folder to the user (the platform's file manager unless set).
    using FolderOpener = std::function<void(const QString& folder)>;

    // programDir holds ProgSett.ini and the ports/ links.
    TFormMain(QString programDir, Prompter& prompter, PortEnumerator enumComPorts,
              QWidget* parent = nullptr);
    TFormMain(QString programDir, Prompter& prompter, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Shows one frame in the content area in place of the current one.
    void ShowFrame(QWidget* frame);
    void EnableProgramming(bool on);
    // How long the wait window stands before the configuration file is saved or
    // loaded (one second unless set).
    void SetConfigPause(std::chrono::milliseconds pause) { m_configPause = pause; }
    void SetFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }
    // The file that keeps the window's size and place between runs; read now,
    // written when the window closes. Without it the window opens centred.
    void RememberPlacementIn(const QString& fileName);
    // The exchange log's file, wherever the log is on or off.
    QString ExchangeLogPath() const;

    const TStructSetting& Settings() const { return m_settings; }
    const QStringList& ComList() const { return m_comList; }
    const QString& VersionText() const { return m_versionText; }
    // False when start-up found no place to keep ProgSett.ini.
    bool SettingsLoaded() const { return m_settingsLoaded; }
    // The ProgSett.ini of the run: the program folder's or the per-user one.
    const QString& SettingsFileName() const { return m_settingsFile; }
    // Start-up has finished and the scanner part of it has its reader.
    bool FormReady() const;
    QWidget* CurrentFrame() const { return m_currentFrame; }
    // Each frame is made, hidden, when first asked for.
    TFrameGsmSetting* GsmFrame();
    TFrameSetTarn* SetTarnFrame();
    // Null until start-up has created it.
    ScannerController* Scanner() const { return m_scanner.get(); }
    const TConfig& Config() const;

    void GSM1Click();
    void NTarn1Click();
    void N2Click();
    void N4Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void ScannerClick();
    void ExchangeLogClick(bool on);
    void OpenLogClick();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenu();
    void AddEmptyHint();
    // The screen the window goes on: the remembered one while it is there.
    const QScreen* PlacementScreen() const;
    // Puts the window, its frame included, inside the available part of the
    // screen: where it was last time, or centred.
    void PlaceBeforeShown();
    // Once the window manager's frame is known: makes the window, frame included,
    // fit the available part of the screen.
    void FitInFrame();
    // A screen with less room than the content area gets it scrolled inside the window.
    void ScrollWhenTooSmall(QSize room);
    QList<ComPortInfo> DescribedPorts(const QStringList& names) const;
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption);
    void FormShow();
    bool LoadSettingsStep();
    void EnumComPortsStep();
    void CreateGsmFrame();
    void CreateSetTarnFrame();
    void PlaceFrame(QWidget* frame);
    void ShowVersionInCaption();
    void StartScannerPart();
    // The grids of both frames with their open editors committed.
    ConfigGrids CommittedGrids();
    void CloseWhenTransferEnds();
    void KeepVerifyAfterWrite(bool on);
    TConfig& ConfigRecord();
    // Writes the transfer settings into ProgSett.ini as they stand.
    void KeepTransferSettings();
    bool TransferRunning() const;

    QString m_programDir;
    Prompter& m_prompter;
    PortEnumerator m_enumComPorts;
    // The ports of the PC, gathered while the window builds itself.
    std::future<QStringList> m_portsFound;

    TStructSetting m_settings;
    QStringList m_comList;
    SerialPortTransport m_transport;
    KktLink m_link;
    QString m_versionText;
    QString m_settingsFile;
    bool m_settingsLoaded = false;
    bool m_startedUp = false;
    bool m_painted = false;
    bool m_closePending = false;
    // The window manager's frame has been counted in the window's place.
    bool m_placedInFrame = false;
    // The window was placed by its frame's top left corner.
    bool m_placedByFrameCorner = false;
    QString m_placementFile;
    QRect m_rememberedGeometry;
    QMargins m_rememberedFrame;
    // Made when first needed: the first window does not wait for its 30,000 texts.
    mutable std::unique_ptr<TConfig> m_config;
    std::chrono::milliseconds m_configPause{1000};

    QFrame* m_panel1 = nullptr;
    QLabel* m_emptyHint = nullptr;
    TFrameGsmSetting* m_gsmFrame = nullptr;
    TFrameSetTarn* m_setTarnFrame = nullptr;
    QWidget* m_currentFrame = nullptr;
    QMenu* m_programmingMenu = nullptr;
    QAction* m_saveConfigItem = nullptr;

    // The controller goes before the goods tab it works on.
    LazyGoodsTab m_scannerGoodsTab{[this]() -> TFrameSetTarn& { return *SetTarnFrame(); }};
    std::unique_ptr<ScannerController> m_scanner;
    TransferSettings m_transferSettings;
    // "Проверить после записи" of both frames, whose boxes show it.
    VerifyAfterWriteSetting m_verifyAfterWrite;
    std::optional<ExchangeLog> m_exchangeLog;
    QAction* m_exchangeLogItem = nullptr;
    FolderOpener m_openFolder;
};
