// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/SheetCellText.h"

#include "exchange/XlsCellText.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace SheetCellText {

namespace {

// The last day a workbook can hold, 9999-12-31, as a 1900 serial.
constexpr double kLastSerial = 2958466.0;
constexpr int kSecondsPerDay = 24 * 60 * 60;

// The letters for day, month or minute, year, hour and second, in either case.
bool isDatePart(QChar character)
{
    const char16_t lower = QChar::toLower(character.unicode());
    return lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' || lower == u's';
}

// The first section of a format code (the one for positive numbers) split into
// date parts ("dd", "m", "yyyy") and literals; a part starts with a letter
// from isDatePart, a literal is marked by a leading '\'.
QStringList formatParts(QStringView formatCode)
{
    // For dd.mm.yyyy the list becomes "dd", "\.", "mm", "\.", "yyyy". DateText and IsDateFormat
    // tell the two kinds apart by the first character alone.
    QStringList parts;
    // Neighbouring literals are joined into one part, so at most one literal stands between two
    // date parts. The minutes test in DateText depends on this.
    const auto literal = [&parts](QStringView text) {
        if (parts.isEmpty() || !parts.last().startsWith(u'\\'))
            parts.append(u"\\"_s);
        parts.last().append(text);
    };
    for (qsizetype at = 0; at < formatCode.size(); ++at) {
        const QChar character = formatCode[at];
        if (character == u';')
            break;
        if (character == u'"') {
            const qsizetype end = formatCode.indexOf(u'"', at + 1);
            // An unclosed quote takes the rest of the code as literal text and ends the loop.
            const qsizetype stop = end < 0 ? formatCode.size() : end;
            literal(formatCode.sliced(at + 1, stop - at - 1));
            at = stop;
        } else if (character == u'[') {
            // Colours, conditions and locales: nothing shown.
            const qsizetype end = formatCode.indexOf(u']', at + 1);
            at = end < 0 ? formatCode.size() : end;
        } else if (character == u'\\' || character == u'_' || character == u'*') {
            // The character after the mark is consumed too: a backslash shows it, while the other
            // two marks leave a single space. A mark at the very end shows nothing.
            if (at + 1 < formatCode.size()) {
                literal(character == u'\\' ? formatCode.sliced(at + 1, 1) : u" "_s);
                ++at;
            }
        } else if (formatCode.sliced(at).startsWith(u"AM/PM", Qt::CaseInsensitive)) {
            // Four here and one from the loop skip the five characters. The test must come before
            // isDatePart, or the M would be taken for a month.
            at += 4; // shown in 24 hours
        } else if (isDatePart(character)) {
            // A run of the same letter in any case forms one part, stored in lower case: YYyy
            // becomes "yyyy".
            qsizetype end = at + 1;
            while (end < formatCode.size() &&
                   QChar::toLower(formatCode[end].unicode()) == QChar::toLower(character.unicode()))
                ++end;
            parts.append(formatCode.sliced(at, end - at).toString().toLower());
            at = end - 1;
        } else if (character != u'@') {
            literal(formatCode.sliced(at, 1));
        }
    }
    return parts;
}

// The width is a minimum: 7 in width 2 gives 07, while 12 in width 1 stays 12.
QString padded(int value, qsizetype width)
{
    return u"%1"_s.arg(value, int(width), 10, QLatin1Char('0'));
}

} // namespace

QString NumberText(QStringView storedText)
{
    bool isNumber = false;
    const double value = storedText.trimmed().toDouble(&isNumber);
    return isNumber && std::isfinite(value) ? XlsCellText::NumberText(value)
                                            : storedText.toString();
}

// One date part is enough. Letters in brackets or quotes do not count, so [Red]0.00 is a number
// format despite its "d".
bool IsDateFormat(QStringView formatCode)
{
    for (const QString& part : formatParts(formatCode)) {
        if (!part.startsWith(u'\\'))
            return true;
    }
    return false;
}

QString DateText(double serial, QStringView formatCode, bool from1904)
{
    // Values that cannot be a day in the calendar are shown as plain numbers. The bound is
    // exclusive, so 2958465.5, noon of the last day, is still a date.
    if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial)
        return XlsCellText::NumberText(serial);
    double days = std::floor(serial);
    qint64 seconds = std::llround((serial - days) * kSecondsPerDay);
    // Rounding can reach a full day: 45291.999999 gives 86400 seconds, which becomes day 45292 at
    // 00:00:00. Without the carry the time would wrap to midnight on the day before. It precedes
    // the choice of epoch, which depends on the day.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        days += 1;
    }
    // Serial 1 is 1900-01-01; serial 60 is the 29th of February 1900 that Excel
    // counts but that never was, so later serials count from a day earlier.
    const QDate epoch = from1904    ? QDate(1904, 1, 1)
                       : days < 61 ? QDate(1899, 12, 31)
                                   : QDate(1899, 12, 30);
    // In the 1900 system 59 gives 28 February 1900 and 61 gives 1 March; 45292.5 is 2024-01-01 at
    // 12:00. In the 1904 system serial 0 is the first day.
    const QDate date = epoch.addDays(qint64(days));
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    // A fixed locale keeps day and month names the same whatever the system's language is.
    const QLocale russian(QLocale::Russian, QLocale::Russia);

    const QStringList parts = formatParts(formatCode);
    QString text;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const QString& part = parts[index];
        if (part.startsWith(u'\\')) {
            text += part.sliced(1);
            continue;
        }
        const qsizetype width = part.size();
        switch (part[0].unicode()) {
        case u'y':
            // For 2024, "y" and "yy" give 24, longer runs 2024.
            text += width <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
            break;
        case u'd':
            // For the 5th, "d" gives 5 and "dd" 05; three letters give the short day name, more
            // the long one.
            if (width <= 2)
                text += padded(date.day(), width);
            else
                text += russian.dayName(date.dayOfWeek(),
                                        width == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'h':
            text += padded(time.hour(), std::min<qsizetype>(width, 2));
            break;
        case u's':
            text += padded(time.second(), std::min<qsizetype>(width, 2));
            break;
        case u'm': {
            // Minutes right after hours or right before seconds, else the month.
            const auto isPart = [&parts](qsizetype at, char16_t letter) {
                return at >= 0 && at < parts.size() && parts[at].startsWith(letter);
            };
            // The offset of 2 steps over one literal. In dd.mm.yyyy hh:mm:ss the first "mm" has
            // "dd" and "yyyy" around it and is the month; the second follows "hh" and is minutes.
            // Literals begin with a backslash and so never match a letter.
            const bool minutes = isPart(index - 1, u'h') || isPart(index - 2, u'h') ||
                                 isPart(index + 1, u's') || isPart(index + 2, u's');
            if (minutes)
                text += padded(time.minute(), std::min<qsizetype>(width, 2));
            else if (width <= 2)
                text += padded(date.month(), width);
            else
                text += russian.monthName(date.month(), width == 3 ? QLocale::ShortFormat
                                                                    : QLocale::LongFormat);
            break;
        }
        default:
            break;
        }
    }
    return text;
}

} // namespace SheetCellText
