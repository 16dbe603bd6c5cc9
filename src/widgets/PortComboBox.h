// SPDX-License-Identifier: GPL-3.0-or-later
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

    // What an entry's text is. Where the text must stay the port's name, the
    // device and description are shown beside it in the opened list (and told
    // to assistive technology) instead.
    enum class EntryText
    {
        Described,
        Name
    };

    explicit PortComboBox(QWidget* parent = nullptr, EntryText entryText = EntryText::Described);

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
    EntryText m_entryText;
};
