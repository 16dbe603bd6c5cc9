// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scanner/TFormScannerSetting.h"

#include "common/Prompter.h"
#include "link/ComPortList.h"
#include "scanner/ScanCfgFile.h"
#include "ui/scanner/TFrame_X9300.h"
#include "widgets/AccessibleName.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lets the user pick the scanner model and its port settings and stores them in the configuration
// file. Create reads that file first and gives no dialog if this fails. Each showing fills the
// model list and selects the stored model, each choice updates m_scanCfg, and the apply button
// writes that record before the dialog is accepted. The enumerators are positions in the model
// list, so they must match the order in which FormShow adds the entries.
enum ModelEntry
{
    kNoScanner = 0,
    kOpticX9300 = 1
};

} // namespace

std::unique_ptr<TFormScannerSetting>
TFormScannerSetting::Create(const QString& programDir, Prompter& prompter, QWidget* parent)
{
    ScanCfgFile file(programDir);
    std::optional<TScanCfg> scanCfg;
    // A failure to create or to read the file leaves scanCfg empty, so both end in the one error
    // report below.
    if (file.CreateIfMissing())
        scanCfg = file.ReadPlain();
    if (!scanCfg) {
        prompter.error(file.ErrorString());
        return nullptr;
    }
    return std::unique_ptr<TFormScannerSetting>(
        new TFormScannerSetting(programDir, prompter, *scanCfg, parent));
}

TFormScannerSetting::TFormScannerSetting(QString programDir, Prompter& prompter,
                                         const TScanCfg& scanCfg, QWidget* parent)
    : QDialog(parent), m_programDir(std::move(programDir)), m_prompter(prompter), m_scanCfg(scanCfg)
{
    setObjectName(u"FormScannerSetting"_s);
    setWindowTitle(u"Настройки сканера штрих-кода"_s);
    // A fixed border and no system menu: the dialog ends only through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(433, 207);
    CreateControls();
    CreateModelFrame();
}

void TFormScannerSetting::CreateControls()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setGeometry(8, 8, 417, 161);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

    auto* label = new QLabel(u"Модель:"_s, panel);
    label->setObjectName(u"Label1"_s);
    label->setGeometry(16, 16, 60, 16);

    m_modelList = new QComboBox(panel);
    label->setBuddy(m_modelList);
    SetAccessibleName(*m_modelList, u"Модель сканера"_s);
    m_modelList->setObjectName(u"ComboBox1"_s);
    m_modelList->setGeometry(104, 12, 201, 22);
    connect(m_modelList, &QComboBox::activated, this, &TFormScannerSetting::ComboBox1Change);

    m_modelPanel = new QFrame(panel);
    m_modelPanel->setObjectName(u"Panel2"_s);
    m_modelPanel->setGeometry(8, 40, 401, 113);

    auto* apply = new QPushButton(u"&Применить"_s, this);
    apply->setObjectName(u"Button2"_s);
    apply->setGeometry(8, 176, 97, 25);
    connect(apply, &QPushButton::clicked, this, &TFormScannerSetting::Button2Click);

    auto* cancel = new QPushButton(u"&Отмена"_s, this);
    cancel->setObjectName(u"Button1"_s);
    cancel->setGeometry(328, 176, 97, 25);
    connect(cancel, &QPushButton::clicked, this, &TFormScannerSetting::Button1Click);
}

void TFormScannerSetting::CreateModelFrame()
{
    m_currentFrame = nullptr;
    // The function keeps its own copy of the directory and lists the ports anew whenever it is
    // called.
    m_x9300 = new TFrame_X9300(
        m_scanCfg, [programDir = m_programDir] { return ListEveryComPort(programDir); },
        m_modelPanel);
    m_x9300->move(1, 1);
    m_x9300->hide();
    m_x9300->FillPortList();
}

void TFormScannerSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a window is restored.
    // Running FormShow on them would refill the list and select the model again.
    if (!event->spontaneous())
        FormShow();
}

void TFormScannerSetting::FormShow()
{
    m_modelList->clear();
    m_modelList->addItems({u"Не использовать сканер"_s, kOpticX9300Model.toString()});
    const int entry =
        m_modelList->findText(m_scanCfg.ModelName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 for a name not in the list, such as the empty one stored for no scanner,
    // and that selects entry 0.
    m_modelList->setCurrentIndex(entry == kOpticX9300 ? kOpticX9300 : kNoScanner);
    // Called by hand, because activated is emitted only for a choice by the user. It brings the
    // visible frame and m_scanCfg into line with the entry just selected.
    ComboBox1Change();
}

void TFormScannerSetting::ComboBox1Change()
{
    if (m_modelList->currentIndex() == kOpticX9300) {
        m_scanCfg.ModelName = kOpticX9300Model.toString();
        ShowModelFrame(m_x9300);
        m_x9300->SelectPortAndSpeed(m_scanCfg.ComPort, m_scanCfg.SpeedPort);
        return;
    }
    // No scanner is stored as an empty model, never as the entry's text.
    ShowModelFrame(nullptr);
    // The whole record is replaced, port and speed included. Going back to the scanner model
    // afterwards therefore starts from the defaults of TScanCfg, not from the values read from the
    // file.
    m_scanCfg = TScanCfg();
}

void TFormScannerSetting::ShowModelFrame(TFrame_X9300* frame)
{
    // Choosing the model already shown again changes nothing here; a null frame goes on and hides
    // whatever is visible.
    if (frame && frame == m_currentFrame)
        return;
    if (m_currentFrame)
        m_currentFrame->hide();
    m_currentFrame = frame;
    if (m_currentFrame)
        m_currentFrame->show();
}

void TFormScannerSetting::Button2Click()
{
    ScanCfgFile file(m_programDir);
    // A failed write keeps the dialog open with the choices intact, so the user can apply again or
    // cancel. Acceptance thus means that the file holds m_scanCfg.
    if (!file.Write(m_scanCfg)) {
        m_prompter.error(file.ErrorString());
        return;
    }
    accept();
}

void TFormScannerSetting::Button1Click()
{
    // Nothing is written here, so choices made in the dialog are dropped with it.
    reject();
}
