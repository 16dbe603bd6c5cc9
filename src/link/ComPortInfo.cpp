#include "link/ComPortInfo.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

QString hex4(quint16 value)
{
    return QString::number(value, 16).rightJustified(4, u'0');
}

} // namespace

QString ComPortInfo::displayText() const
{
    QStringList details;
    if (!device.isEmpty() && device != name)
        details.append(device);
    if (!description.isEmpty())
        details.append(description);
    else if (!manufacturer.isEmpty())
        details.append(manufacturer);

    QString text = details.join(u", "_s);
    if (usbVendorId || usbProductId) {
        const QString ids = u"USB "_s + (usbVendorId ? hex4(*usbVendorId) : u"?"_s) + u':' +
                            (usbProductId ? hex4(*usbProductId) : u"?"_s);
        text += text.isEmpty() ? ids : u" ("_s + ids + u')';
    }
    return text.isEmpty() ? name : name + u" — "_s + text;
}
