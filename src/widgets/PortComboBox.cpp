// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PortComboBox.h"

#include "widgets/DescribedEntryDelegate.h"

#include <QAbstractItemView>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// The entry's name with its device and description.
constexpr int kDescribedRole = Qt::UserRole + 1;

} // namespace

// Keeps each port's name as the entry's data, so lookups work whichever text is shown. In Name
// mode a delegate draws the longer description in the opened list. Opening the list runs the
// lister, if set, and SetPorts rebuilds the entries around the current choice.
PortComboBox::PortComboBox(QWidget* parent, EntryText entryText)
    : QComboBox(parent), m_entryText(entryText)
{
    if (m_entryText == EntryText::Name)
        setItemDelegate(new DescribedEntryDelegate(kDescribedRole, this));
}

void PortComboBox::SetPorts(const QList<ComPortInfo>& ports)
{
    // Must be read before clear(), which discards the current entry and its data.
    const QString chosen = PortName();
    // Reading the ports anew is no choice of the user's.
    const QSignalBlocker quiet(this);
    clear();
    int widest = 0;
    for (const ComPortInfo& port : ports) {
        const QString described = port.displayText();
        addItem(m_entryText == EntryText::Described ? described : port.name, port.name);
        const int entry = count() - 1;
        setItemData(entry, described, Qt::ToolTipRole);
        setItemData(entry, described, Qt::AccessibleTextRole);
        setItemData(entry, described, kDescribedRole);
        widest = std::max(widest, fontMetrics().horizontalAdvance(described));
    }
    // The opened list is otherwise sized for the short names and would cut the descriptions off.
    if (m_entryText == EntryText::Name)
        view()->setMinimumWidth(widest + 4 * fontMetrics().averageCharWidth());
    // Also undoes Qt's automatic choice of the first entry added. A chosen port that is gone gives
    // -1, so no other port takes its place.
    setCurrentIndex(chosen.isEmpty() ? -1 : IndexOfPort(chosen));
}

QString PortComboBox::PortName() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void PortComboBox::showPopup()
{
    // The refresh comes first so that the popup is sized and filled from the new entries.
    if (m_lister)
        SetPorts(m_lister());
    QComboBox::showPopup();
}
