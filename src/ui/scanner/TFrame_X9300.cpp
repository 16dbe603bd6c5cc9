// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scanner/TFrame_X9300.h"

#include "scanner/TScanCfg.h"
#include "widgets/AccessibleName.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {

// Edits the COM port and speed held in a TScanCfg that belongs to the caller and must outlive the
// frame. The constructor lays out the controls and leaves both lists without a choice.
// FillPortList has to run before SelectPortAndSpeed, since a port can only be selected once it is
// listed. Both lists report through activated, which Qt sends for user choices alone, so selecting
// from code never writes back into the settings.
void SelectEntry(QComboBox* list, const QString& text)
{
    const int entry = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        list->setCurrentIndex(entry);
}

} // namespace

TFrame_X9300::TFrame_X9300(TScanCfg& scanCfg, PortComboBox::Lister ports, QWidget* parent)
    : QFrame(parent), m_scanCfg(scanCfg), m_ports(std::move(ports)),
      m_portList(new PortComboBox(this, PortComboBox::EntryText::Name)),
      m_speedList(new QComboBox(this))
{
    setObjectName(u"Frame_X9300"_s);
    resize(399, 111);
    QPalette blackText = palette();
    blackText.setColor(QPalette::WindowText, Qt::black);
    setPalette(blackText);

    AddList(m_portList, u"1"_s, u"COM порт:"_s, 8);
    // The list gets its own copy of the lister for each opening, while m_ports stays usable for
    // FillPortList.
    m_portList->SetLister(m_ports);
    connect(m_portList, &QComboBox::activated, this, &TFrame_X9300::ComboBox1Change);
    AddList(m_speedList, u"2"_s, u"Скорость:"_s, 40);
    m_speedList->addItems({u"600"_s, u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"19200"_s,
                           u"38400"_s, u"57600"_s, u"115200"_s});
    // Qt selects the first entry added to an empty list, so without this the box would show 600
    // before any speed was chosen.
    m_speedList->setCurrentIndex(-1);
    connect(m_speedList, &QComboBox::activated, this, &TFrame_X9300::ComboBox2Change);

    // The columns are 128 apart and 120 wide, which leaves gaps of 8; the last one ends at 384 of
    // the frame's 399.
    AddFixedField(u"Panel1"_s, u"Label3"_s, u"Данные:"_s, u"8 бит"_s, 8);
    AddFixedField(u"Panel2"_s, u"Label4"_s, u"Стоп:"_s, u"1 стоп бит"_s, 136);
    AddFixedField(u"Panel3"_s, u"Label5"_s, u"Четность:"_s, u"Нет"_s, 264);
}

void TFrame_X9300::AddList(QComboBox* list, const QString& number, const QString& caption, int top)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(u"Label"_s + number);
    label->setGeometry(8, top + 4, 80, 16);
    label->setBuddy(list);
    list->setObjectName(u"ComboBox"_s + number);
    list->setGeometry(96, top, 145, 22);
    // The colon belongs to the visible caption only: "Скорость:" is announced as "Скорость".
    SetAccessibleName(*list, QString(caption).remove(u':'));
}

// A read-only field in a lowered panel, with its caption above it.
void TFrame_X9300::AddFixedField(const QString& name, const QString& labelName,
                                 const QString& caption, const QString& value, int left)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(labelName);
    label->setGeometry(left, 70, 120, 16);
    auto* field = new QLabel(value, this);
    field->setObjectName(name);
    field->setGeometry(left, 86, 120, 20);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setAlignment(Qt::AlignCenter);
}

void TFrame_X9300::FillPortList()
{
    m_portList->clear();
    m_portList->SetPorts(m_ports());
    // SetPorts may restore an earlier choice, so the selection is cleared after it.
    m_portList->setCurrentIndex(-1);
}

void TFrame_X9300::SelectPortAndSpeed(const QString& portName, const QString& speed)
{
    if (const int entry = m_portList->IndexOfPort(portName); entry >= 0)
        m_portList->setCurrentIndex(entry);
    // "9600" selects entry 4; a speed outside the list, such as "14400", finds -1 and changes
    // nothing.
    SelectEntry(m_speedList, speed);
}

void TFrame_X9300::ComboBox1Change()
{
    m_scanCfg.ComPort = m_portList->PortName();
}

void TFrame_X9300::ComboBox2Change()
{
    m_scanCfg.SpeedPort = m_speedList->currentText();
}
