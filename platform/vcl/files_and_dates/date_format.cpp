/*
 * Turns a TDateTime into text by walking a format string one run of equal letters at a time.
 * FormatDateTime decodes the value once, writes each specifier run as a field and copies other
 * runs unchanged. DateToStr and TimeToStr read the global formats at each call, so assigning one
 * changes later texts.
 */
#include "date_format.h"

#include "platform/text/codepage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

AnsiString ShortDateFormat("dd.MM.yyyy");
AnsiString LongDateFormat("d mmmm yyyy");
AnsiString LongTimeFormat("hh:nn:ss");

namespace {

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
// Sunday is first to suit the weekday sum in FormatDateTime: day 0 gives 13 % 7 = 6, Saturday; day
// 1 gives 14 % 7 = 0.
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Number(int v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, v);
    return text;
}

}  // namespace

AnsiString FormatDateTime(const AnsiString& format, const TDateTime& value) {
    uint16_t year, month, day, hour, minute, second, ms;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, ms);
    // 1899-12-30 was a Saturday.
    const int weekday = static_cast<int>(((static_cast<int64_t>(std::floor(value.Val)) % 7) + 13) % 7);
    const std::string& f = format.str();
    std::string out;
    bool afterHour = false;
    size_t i = 0;
    while (i < f.size()) {
        const char c = cp1251::ToLower(f[i]);
        size_t run = 1;
        while (i + run < f.size() && cp1251::ToLower(f[i + run]) == c) ++run;
        if (f[i] == '"' || f[i] == '\'') {
            // Without a closing quote the rest of the format is copied. Quoted text leaves
            // afterHour as it was.
            const size_t end = f.find(f[i], i + 1);
            out += f.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? f.size() : end + 1;
            continue;
        }
        switch (c) {
            case 'y': out += run <= 2 ? Number(year % 100, 2) : Number(year, 4); break;
            case 'd':
                if (run >= 4) out += kDayNames[weekday];
                else if (run == 3) out += std::string(kDayNames[weekday], 3);
                else out += Number(day, static_cast<int>(run));
                break;
            // Three or more letters mean the month even after an hour. A date outside the calendar
            // decodes to month 0; the month >= 1 tests keep it from indexing before the table, and
            // it prints as zeros.
            case 'm':
                if (afterHour && run <= 2) out += Number(minute, static_cast<int>(run));
                else if (month >= 1 && run >= 4) out += kMonthNames[month - 1];
                else if (month >= 1 && run == 3) out += std::string(kMonthNames[month - 1], 3);
                else out += Number(month, static_cast<int>(std::min<size_t>(run, 2)));
                break;
            case 'h': out += Number(hour, static_cast<int>(std::min<size_t>(run, 2))); break;
            case 'n': out += Number(minute, static_cast<int>(std::min<size_t>(run, 2))); break;
            case 's': out += Number(second, static_cast<int>(std::min<size_t>(run, 2))); break;
            default: out.append(f, i, run); break;
        }
        // In "hh:mm" the ':' keeps afterHour set, so mm is minutes; in "hh.mm" the '.' clears it
        // and mm is the month. An m run clears it too, so the next one is a month again.
        if (c == 'h') afterHour = true;
        else if (c != ':' && c != ' ' && c != 'm') afterHour = false;
        if (c == 'm') afterHour = false;
        i += run;
    }
    return AnsiString(out);
}

AnsiString DateToStr(const TDateTime& value) { return FormatDateTime(ShortDateFormat, value); }

AnsiString TimeToStr(const TDateTime& value) { return FormatDateTime(LongTimeFormat, value); }

AnsiString DateTimeToStr(const TDateTime& value) {
    const bool midnight = value.Val == std::floor(value.Val);
    return midnight ? DateToStr(value) : AnsiString(DateToStr(value).str() + " " + TimeToStr(value).str());
}
