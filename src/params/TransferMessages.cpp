// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/TransferMessages.h"

using namespace Qt::Literals::StringLiterals;

namespace TransferMessages {

// Builds the texts of a long transfer by filling numbered placeholders; the functions keep no
// state and leave the showing to the caller. A negative MsLeft stands for a time not known, and
// the time part is then left out.
QString Position(const TransferTracker::Position& position)
{
    QString text = u"%1 из %2"_s.arg(position.RowsDone).arg(position.RowsTotal);
    if (position.MsLeft >= 0) {
        // Rounded up, so 0:00 appears only when nothing is left: 64001 ms gives 65 seconds, shown
        // as 1:05.
        const qint64 seconds = (position.MsLeft + 999) / 1000;
        text += u", осталось %1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    }
    return text;
}

QString Stopped(KktMode mode, int rowsDone, int rowsTotal)
{
    return (mode == KktMode::Write ? u"Прервано: записано %1 из %2"_s
                                   : u"Прервано: прочитано %1 из %2"_s)
        .arg(rowsDone)
        .arg(rowsTotal);
}

QString ContinueQuestion(int next)
{
    return u"Продолжить с %1?"_s.arg(next);
}

QString Verified(int rows)
{
    return u"Записано и проверено: %1"_s.arg(rows);
}

QString Differences(const QString& tabName,
                    const std::vector<TransferVerification::Difference>& differences,
                    const std::function<QString(int column)>& columnHeading)
{
    QString text = u"Прочитано не то, что записано (%1):"_s.arg(differences.size());
    const std::size_t listed = std::min(differences.size(), ListedDifferences);
    for (std::size_t i = 0; i < listed; ++i) {
        const TransferVerification::Difference& difference = differences[i];
        // One call fills all five places at once. With chained calls a "%1" inside a cell's text
        // would be taken for a placeholder.
        text += u"\r\n%1, строка %2, %3: записано \"%4\", прочитано \"%5\""_s.arg(
            tabName, QString::number(difference.GridRow), columnHeading(difference.Column),
            difference.Written, difference.Read);
    }
    // With 25 differences, 20 are listed and this line adds the other 5.
    if (differences.size() > listed)
        text += u"\r\n… и ещё %1"_s.arg(differences.size() - listed);
    return text;
}

} // namespace TransferMessages
