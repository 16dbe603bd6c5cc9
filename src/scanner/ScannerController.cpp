// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanner/ScannerController.h"

#include "common/ConnectionSettings.h"
#include "common/Prompter.h"
#include "link/ComPortList.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "scanner/ScanCfgFile.h"
#include "scanner/ScannerGoodsTab.h"
#include "scanner/TScanThread.h"

using namespace Qt::Literals::StringLiterals;

// Ties the scanner's settings, its reader and the goods tab together. ReadScanCfg has to succeed
// first, since m_formReady gates the reader's creation and the scanner's start and stop. Showing
// tabs or applying new settings then starts or stops the scanner, and the reader's signals bring
// back codes for the grid and news of a lost port. The indicator's last state is kept in
// m_indicator; methods change a copy and pass it to ShowIndicator, which stores and displays it.
ScannerController::ScannerController(QString programDir, const TStructSetting& settings,
                                     ScannerGoodsTab& goodsTab, Prompter& prompter, QObject* parent)
    : QObject(parent), m_programDir(std::move(programDir)), m_settings(settings),
      m_goodsTab(goodsTab), m_prompter(prompter)
{
}

ScannerController::~ScannerController() = default;

bool ScannerController::StartUp()
{
    if (!ReadScanCfg())
        return false;
    CreateReader();
    return true;
}

bool ScannerController::ReadScanCfg()
{
    Q_ASSERT(!m_formReady);
    ScanCfgFile file(m_programDir);
    std::optional<TScanCfg> scan;
    // Reading is tried only once the file is there, so the error text below belongs to whichever
    // step failed.
    if (file.CreateIfMissing())
        scan = file.ReadMarked();
    if (!scan) {
        m_prompter.error(file.ErrorString());
        return false;
    }
    m_scan = *scan;
    // An empty model is a valid setting: the form still becomes ready, so that UseScanner can
    // start a scanner later in the run.
    if (m_scan.ModelName.isEmpty())
        HideIndicator();
    m_formReady = true;
    return true;
}

void ScannerController::CreateReader()
{
    if (!m_formReady || m_reader)
        return;
    m_reader = std::make_unique<TScanThread>(m_programDir);
    connect(m_reader.get(), &TScanThread::OnScanCode, this, &ScannerController::ScanCodeReceived);
    connect(m_reader.get(), &TScanThread::PortLost, this, &ScannerController::ReaderLostPort);
}

void ScannerController::StartScanner()
{
    if (!m_formReady)
        return;
    CreateReader();
    if (m_scan.ModelName.isEmpty()) {
        HideIndicator();
        return;
    }
    // The reader stays paused while the port changes and resumes only after a successful opening,
    // so a failed start leaves it paused.
    if (m_reader->IsRunning())
        m_reader->Pause();
    const bool opened = m_reader->OpenPort(m_scan.ComPort, m_scan.SpeedPort);
    // Has to be set before ShowIndicator, which passes this text on when the shape is red.
    m_portProblem = opened ? QString() : PortAccessProblem(m_scan.ComPort, m_programDir);
    ScannerIndicator indicator = m_indicator;
    indicator.ShapeVisible = true;
    if (!opened) {
        indicator.ShapeColour = ScannerIndicator::Colour::Red;
        ShowIndicator(indicator);
        return;
    }
    indicator.ShapeColour = ScannerIndicator::Colour::LimeGreen;
    indicator.LabelVisible = true;
    ShowIndicator(indicator);
    m_reader->Resume();
}

void ScannerController::StopScanner()
{
    if (!m_formReady || m_scan.ModelName.isEmpty())
        return;
    CreateReader();
    if (m_reader->IsRunning())
        m_reader->Pause();
    m_reader->ClosePort();
    ScannerIndicator indicator = m_indicator;
    indicator.ShapeColour = ScannerIndicator::Colour::White;
    ShowIndicator(indicator);
}

void ScannerController::ScanCodeReceived(const QString& code)
{
    const RememberedCell cell = m_goodsTab.RememberedGoodsCell();
    StringGridModel& goods = m_goodsTab.GoodsModel();
    // The remembered row is checked against the present grid: with a RowCount of 5, rows 1 to 4
    // take a code and row 0 does not.
    if (cell.Col != GoodsSchema::GridColumn::Barcode || cell.Row < 1 ||
        cell.Row >= goods.RowCount())
        return;
    // Named so that it lives until the end of the function and spans the SetCells call.
    const StringGridModel::MarkedEdit edit(goods);
    goods.SetCells(GoodsSchema::GridColumn::Barcode, cell.Row, code);
}

void ScannerController::GoodsTabShown()
{
    if (!m_formReady)
        return;
    if (!m_scan.ModelName.isEmpty() && m_scan.ComPort == m_settings.Port.Name) {
        const bool scannerOnly = m_prompter.confirm(
            u"Внимание!\r\nПрограмма обнаружила подключение сканера на COM порт ККТ!\r\n"
            u"Одновременная работа устройств невозможна!\r\n"
            u"Вы хотите работать только со сканером?"_s);
        // After a "no" the scanner is not started and the register buttons stay as they were.
        if (!scannerOnly)
            return;
        // The buttons stay disabled until OtherTabShown enables them again.
        m_goodsTab.EnableKktButtons(false);
    }
    StartScanner();
}

void ScannerController::OtherTabShown()
{
    if (m_formReady)
        StopScanner();
    // Outside the m_formReady check, so the buttons come back even when Scan.cfg could not be
    // read.
    m_goodsTab.EnableKktButtons(true);
}

void ScannerController::UseScanner(const TScanCfg& scanner)
{
    // Changes only the settings in memory; Scan.cfg is not written here.
    m_scan = scanner;
    StartScanner();
}

void ScannerController::ShowIndicator(const ScannerIndicator& indicator)
{
    m_indicator = indicator;
    const bool portFailed = m_indicator.ShapeColour == ScannerIndicator::Colour::Red;
    // m_portProblem may still hold text from an earlier start, so it is handed over only with a
    // red shape.
    m_goodsTab.ShowScannerIndicator(m_indicator, portFailed ? m_portProblem : QString());
}

void ScannerController::HideIndicator()
{
    ScannerIndicator indicator = m_indicator;
    indicator.ShapeVisible = false;
    indicator.LabelVisible = false;
    ShowIndicator(indicator);
}

void ScannerController::ReaderLostPort()
{
    // Like a port that did not open: the reader waits, paused, for the next start.
    m_reader->Pause();
    ScannerIndicator indicator = m_indicator;
    // If the last start opened the port, m_portProblem is empty and the red shape comes without a
    // reason.
    indicator.ShapeColour = ScannerIndicator::Colour::Red;
    ShowIndicator(indicator);
}
