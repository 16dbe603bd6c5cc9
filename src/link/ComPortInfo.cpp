// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ComPortInfo.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the texts that show a port to a person. displayText adds the device and platformText to
// the name; platformText prefers the description to the manufacturer and pads USB numbers to four
// hex digits, so 0x67b shows as 067b.
QString hex4(quint16 value)
{
    return QString::number(value, 16).rightJustified(4, u'0');
}

} // namespace

QString ComPortInfo::platformText() const
{
    QString text = description.isEmpty() ? manufacturer : description;
    // One known number is enough; the other shows as a question mark.
    if (usbVendorId || usbProductId) {
        const QString ids = u"USB "_s + (usbVendorId ? hex4(*usbVendorId) : u"?"_s) + u':' +
                            (usbProductId ? hex4(*usbProductId) : u"?"_s);
        text += text.isEmpty() ? ids : u" ("_s + ids + u')';
    }
    return text;
}

QString ComPortInfo::displayText() const
{
    QStringList details;
    if (!device.isEmpty() && device != name)
        details.append(device);
    if (const QString platform = platformText(); !platform.isEmpty())
        details.append(platform);
    return details.isEmpty() ? name : name + u" — "_s + details.join(u", "_s);
}
