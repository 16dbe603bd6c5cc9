// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/ScannerIndicator.h"
#include "scanner/TScanCfg.h"

#include <QObject>
#include <QString>
#include <memory>

class Prompter;
class ScannerGoodsTab;
class TScanThread;
struct TStructSetting;

// The main window's scanner: its model, port and speed, the reader thread, and
// what the goods tab does with them. The reader runs while the goods tab is the tab
// last shown; its codes go into the goods grid's barcode column. When the scanner
// is set on the register's own port, showing the goods tab asks which of the two to
// work with.
class ScannerController final : public QObject
{
    Q_OBJECT

public:
    // settings is the register connection of the run, read for its port name.
    ScannerController(QString programDir, const TStructSetting& settings, ScannerGoodsTab& goodsTab,
                      Prompter& prompter, QObject* parent = nullptr);
    ~ScannerController() override;

    // The scanner part of start-up: reads Scan.cfg (made empty when missing), hides
    // the indicator when no scanner is set and creates the reader paused. When
    // Scan.cfg cannot be made or read the error is shown and the scanner stays
    // unused for the run (false).
    bool StartUp();
    // StartUp without the reader, for a window that shows itself first: the reader
    // is made by CreateReader or by the first start or stop of the scanner.
    bool ReadScanCfg();
    // Makes the reader paused once Scan.cfg has been read; nothing when it exists.
    void CreateReader();

    // Opens the scanner port and runs the reader; red when the port does not open.
    void StartScanner();
    // Pauses the reader and closes the port.
    void StopScanner();
    // A code from the reader: written into the remembered goods cell when that
    // lies in the barcode column, an empty code too.
    void ScanCodeReceived(const QString& code);

    // The goods tab was shown: the scanner starts, after the question when it is set
    // on the register's port.
    void GoodsTabShown();
    // Another tab of the parameter-set frame was shown: the scanner pauses and the
    // register buttons are enabled.
    void OtherTabShown();

    // The settings dialog applied a scanner: it is used from now on and starts at
    // once, whatever tab is shown.
    void UseScanner(const TScanCfg& scanner);

    const QString& ProgramDir() const { return m_programDir; }
    bool FormReady() const { return m_formReady; }
    const QString& ScanModel() const { return m_scan.ModelName; }
    const QString& ScanPort() const { return m_scan.ComPort; }
    const QString& ScanSpeed() const { return m_scan.SpeedPort; }
    const ScannerIndicator& Indicator() const { return m_indicator; }
    // Null until StartUp or CreateReader has created it.
    TScanThread* Reader() const { return m_reader.get(); }

private:
    void ShowIndicator(const ScannerIndicator& indicator);
    void HideIndicator();
    void ReaderLostPort();

    QString m_programDir;
    const TStructSetting& m_settings;
    ScannerGoodsTab& m_goodsTab;
    Prompter& m_prompter;
    TScanCfg m_scan;
    ScannerIndicator m_indicator;
    // Why the port did not open at the last start, when rights were the reason.
    QString m_portProblem;
    std::unique_ptr<TScanThread> m_reader;
    bool m_formReady = false;
};
