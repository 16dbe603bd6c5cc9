// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/PortComboBox.h"

#include <QFrame>

class QComboBox;
struct TScanCfg;

// The settings of the Optic X-9300: its COM port, its speed, and the fixed line
// format (8 data bits, 1 stop bit, no parity) shown grey. The lists write the
// user's choice into the dialog's settings. The port list shows each port with
// its device and description and reads them anew each time it is opened.
class TFrame_X9300 final : public QFrame
{
    Q_OBJECT

public:
    // ports gives COM1 … COM99, described where the PC has them.
    TFrame_X9300(TScanCfg& scanCfg, PortComboBox::Lister ports, QWidget* parent = nullptr);

    // "COM1" … "COM99", whatever ports the PC has.
    void FillPortList();
    // Selects the entries equal to the texts; a list without such an entry keeps
    // its selection. Fires no change handler.
    void SelectPortAndSpeed(const QString& portName, const QString& speed);

    void ComboBox1Change(); // port list, on the user's choice
    void ComboBox2Change(); // speed list, on the user's choice

private:
    void AddList(QComboBox* list, const QString& number, const QString& caption, int top);
    void AddFixedField(const QString& name, const QString& labelName, const QString& caption,
                       const QString& value, int left);

    TScanCfg& m_scanCfg;
    PortComboBox::Lister m_ports;
    PortComboBox* m_portList;
    QComboBox* m_speedList;
};
