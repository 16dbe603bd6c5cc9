// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SnapshotKey.h"

using namespace Qt::Literals::StringLiterals;

QString SnapshotKey::FileStem() const
{
    // Works on a copy, so PortName keeps its text. Just ASCII digits and letters stay: "COM5" is
    // unchanged, while a Cyrillic letter, a space or a slash each becomes one '_'.
    QString stem = PortName;
    for (QChar& character : stem) {
        const bool plain = (character >= u'0' && character <= u'9') ||
                           (character >= u'A' && character <= u'Z') ||
                           (character >= u'a' && character <= u'z');
        if (!plain)
            character = u'_';
    }
    return stem + u'-' + QString::number(KktNumber);
}

QString SnapshotKey::Description() const
{
    return u"порт %1, номер ККТ %2"_s.arg(PortName).arg(KktNumber);
}
