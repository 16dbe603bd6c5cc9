// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsValueText.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace XlsValueText {

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
// Day serials up to the year 9999, as Excel.
constexpr double kLastSerial = 2958465;

char16_t lowered(char16_t c)
{
    // Only Latin letters are codes of a number format.
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

std::size_t endOf(std::u16string_view format, char16_t closing, std::size_t from)
{
    const std::size_t end = format.find(closing, from);
    return end == std::u16string_view::npos ? format.size() : end;
}

// The date of a day counted from 1970-01-01 in the Gregorian calendar, also
// before 1582 as the workbook counts.
struct Date
{
    std::int64_t year;
    int month;
    int day;
};

Date dateOfDay(std::int64_t day)
{
    // Counted in eras of 400 years from 0000-03-01, so that a leap day ends its year.
    day += 719468;
    const std::int64_t era = (day >= 0 ? day : day - 146096) / 146097;
    const std::int64_t dayOfEra = day - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day1 = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day1};
}

void appendDigits(std::u16string& text, std::int64_t value, int width)
{
    char digits[24];
    const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), value);
    for (std::ptrdiff_t i = written.ptr - digits; i < width; ++i)
        text.push_back(u'0');
    text.append(digits, written.ptr);
}

} // namespace

Shows ShowsOfBuiltIn(std::uint16_t formatIndex)
{
    if (formatIndex >= 14 && formatIndex <= 17)
        return Shows::Date;
    if ((formatIndex >= 18 && formatIndex <= 21) || (formatIndex >= 45 && formatIndex <= 47))
        return Shows::Time;
    if (formatIndex == 22)
        return Shows::DateTime;
    return Shows::Number;
}

Shows ShowsOfFormat(std::u16string_view format)
{
    // Quoted and escaped characters, and bracketed parts (colours, locales,
    // conditions), are shown as they are; only the rest holds date and time codes.
    bool hasDate = false;
    bool hasTime = false;
    bool hasMonthOrMinute = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t c = lowered(format[i]);
        if (c == u'"') {
            i = endOf(format, u'"', i + 1);
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const std::size_t end = endOf(format, u']', i + 1);
            // Elapsed hours, minutes or seconds: [h], [mm], [ss].
            if (end > i + 1) {
                const char16_t first = lowered(format[i + 1]);
                if (first == u'h' || first == u'm' || first == u's')
                    hasTime = true;
            }
            i = end;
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

std::u16string NumberText(double value)
{
    // Written as Excel writes a number in the General format: 1E+20, 1E-05, and
    // zero without a sign.
    if (value == 0)
        return u"0";
    char text[32];
    const std::to_chars_result written =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 15);
    std::u16string number(text, written.ptr);
    // Capitals as Excel: "1E+20", and "INF" or "NAN" for what is no number.
    for (char16_t& c : number) {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
    return number;
}

std::u16string DateText(double serial, Shows shows, bool base1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > kLastSerial || shows == Shows::Number)
        return NumberText(serial);
    std::int64_t seconds = std::llround(serial * kSecondsPerDay);
    const std::int64_t days = seconds / kSecondsPerDay;
    seconds %= kSecondsPerDay;
    // Days from 1970-01-01 of 1904-01-01, 1899-12-31 and 1899-12-30. The 1900
    // base counts a 29 February 1900 that never was: day 60.
    const std::int64_t base = base1904 ? -24107 : days < 60 ? -25568 : -25569;
    std::u16string text;
    if (shows != Shows::Time) {
        const Date date = dateOfDay(base + days);
        appendDigits(text, date.day, 2);
        text.push_back(u'.');
        appendDigits(text, date.month, 2);
        text.push_back(u'.');
        appendDigits(text, date.year, 4);
    }
    if (shows == Shows::DateTime)
        text.push_back(u' ');
    if (shows != Shows::Date) {
        appendDigits(text, seconds / 3600, 2);
        text.push_back(u':');
        appendDigits(text, seconds / 60 % 60, 2);
        text.push_back(u':');
        appendDigits(text, seconds % 60, 2);
    }
    return text;
}

std::u16string_view BooleanText(bool value)
{
    return value ? u"1" : u"0";
}

std::u16string_view ErrorText(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return u"#NULL!";
    case 0x07:
        return u"#DIV/0!";
    case 0x0F:
        return u"#VALUE!";
    case 0x17:
        return u"#REF!";
    case 0x1D:
        return u"#NAME?";
    case 0x24:
        return u"#NUM!";
    default:
        return u"#N/A";
    }
}

} // namespace XlsValueText
