#include "exchange/XlsCellText.h"

#include <QDate>
#include <QTime>
#include <charconv>
#include <cmath>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace XlsCellText {

namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;
// Day serials that a QDate can hold: up to the year 9999 as Excel.
constexpr double kLastSerial = 2958465;

} // namespace

Shows ShowsOfBuiltIn(quint16 formatIndex)
{
    if (formatIndex >= 14 && formatIndex <= 17)
        return Shows::Date;
    if ((formatIndex >= 18 && formatIndex <= 21) || (formatIndex >= 45 && formatIndex <= 47))
        return Shows::Time;
    if (formatIndex == 22)
        return Shows::DateTime;
    return Shows::Number;
}

Shows ShowsOfFormat(QStringView format)
{
    // Quoted and escaped characters, and bracketed parts (colours, locales,
    // conditions), are shown as they are; only the rest holds date and time codes.
    bool hasDate = false;
    bool hasTime = false;
    bool hasMonthOrMinute = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i].toLower();
        if (c == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            i = end < 0 ? format.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = format.indexOf(u']', i + 1);
            const QStringView inside = format.sliced(i + 1, (end < 0 ? format.size() : end) - i - 1);
            // Elapsed hours, minutes or seconds: [h], [mm], [ss].
            if (!inside.isEmpty() && (inside[0].toLower() == u'h' || inside[0].toLower() == u'm' ||
                                      inside[0].toLower() == u's'))
                hasTime = true;
            i = end < 0 ? format.size() : end;
        } else if (c == u'y' || c == u'd') {
            hasDate = true;
        } else if (c == u'h' || c == u's') {
            hasTime = true;
        } else if (c == u'm') {
            hasMonthOrMinute = true;
        } else if (c == u';') {
            break; // the first section decides
        }
    }
    if (hasDate && hasTime)
        return Shows::DateTime;
    if (hasDate || (hasMonthOrMinute && !hasTime))
        return Shows::Date;
    if (hasTime)
        return Shows::Time;
    return Shows::Number;
}

QString NumberText(double value)
{
    // Written as Excel writes a number in the General format: 1E+20, 1E-05, and
    // zero without a sign.
    if (value == 0)
        return u"0"_s;
    // The standard library's formatting is many times faster than Qt's for a
    // given precision, and writes the same text.
    char text[32];
    const std::to_chars_result written =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 15);
    return QString::fromLatin1(text, written.ptr - text).toUpper();
}

QString DateText(double serial, Shows shows, bool base1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > kLastSerial)
        return NumberText(serial);
    qint64 seconds = std::llround(serial * kSecondsPerDay);
    const qint64 days = seconds / kSecondsPerDay;
    seconds %= kSecondsPerDay;
    // The 1900 base counts a 29 February 1900 that never was: day 60.
    QDate date;
    if (base1904)
        date = QDate(1904, 1, 1).addDays(days);
    else
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    const QString dateText = date.toString(u"yyyy-MM-dd"_s);
    const QString timeText = QTime(0, 0).addSecs(int(seconds)).toString(u"HH:mm:ss"_s);
    switch (shows) {
    case Shows::Date:
        return dateText;
    case Shows::Time:
        return timeText;
    case Shows::DateTime:
        return dateText + u' ' + timeText;
    case Shows::Number:
        break;
    }
    return NumberText(serial);
}

QString BooleanText(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

QString ErrorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return u"#NULL!"_s;
    case 0x07:
        return u"#DIV/0!"_s;
    case 0x0F:
        return u"#VALUE!"_s;
    case 0x17:
        return u"#REF!"_s;
    case 0x1D:
        return u"#NAME?"_s;
    case 0x24:
        return u"#NUM!"_s;
    default:
        return u"#N/A"_s;
    }
}

} // namespace XlsCellText
