#include "widgets/PortComboBox.h"

#include <QSignalBlocker>

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {}

void PortComboBox::SetPorts(const QList<ComPortInfo>& ports)
{
    const QString chosen = PortName();
    // Reading the ports anew is no choice of the user's.
    const QSignalBlocker quiet(this);
    clear();
    for (const ComPortInfo& port : ports) {
        addItem(port.displayText(), port.name);
        setItemData(count() - 1, port.displayText(), Qt::ToolTipRole);
    }
    setCurrentIndex(chosen.isEmpty() ? -1 : IndexOfPort(chosen));
}

QString PortComboBox::PortName() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void PortComboBox::showPopup()
{
    if (m_lister)
        SetPorts(m_lister());
    QComboBox::showPopup();
}
