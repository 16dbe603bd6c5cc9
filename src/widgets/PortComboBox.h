#pragma once

#include "link/ComPortInfo.h"

#include <QComboBox>
#include <functional>

// A list of serial ports that shows each port with its device and description
// and reads the ports anew each time it is opened, so an adapter plugged in
// meanwhile is there. The value of an entry is the port's name.
class PortComboBox final : public QComboBox
{
    Q_OBJECT

public:
    using Lister = std::function<QList<ComPortInfo>()>;

    explicit PortComboBox(QWidget* parent = nullptr);

    // Replaces the entries; the port chosen stays chosen while it is listed.
    void SetPorts(const QList<ComPortInfo>& ports);
    // Where the ports come from when the list is opened; none: the list stays.
    void SetLister(Lister lister) { m_lister = std::move(lister); }
    // The name of the chosen port; empty when none is chosen.
    QString PortName() const;
    // The entry of a port name, or -1.
    int IndexOfPort(const QString& name) const { return findData(name); }

    void showPopup() override;

private:
    Lister m_lister;
};
