/*
 * Converts between calendar dates with times of day, 32-bit Unix seconds, TDateTime values and
 * text. qdostounix and qunixtodos do the real work, with a fixed zone offset and a daylight-saving
 * rule of their own instead of the system's zone; the other conversions to and from seconds wrap
 * them. Both count every fourth year as a leap year, while QDoEncodeDate follows the full
 * Gregorian rule. Failure shows in the result: 0 seconds, a zero TDateTime, false or the text "-",
 * depending on the function.
 */
#include "qdate.h"

#include "storage/texts/sstrings.h"
#include "storage/texts/vformat.h"

#include <ctime>
#include <limits>

// Where ce_getdate and ce_gettime put their result when the target is null; the next such call
// overwrites it.
ce_date globRetDate;
ce_time globRetTime;

namespace {

// Arithmetic of the conversions is 32-bit and wraps, as the stored seconds do.
constexpr uint32_t kZoneOffset = 18000;          // seconds west of UTC
constexpr uint32_t kBase1980 = 315532800;        // 1980-01-01 00:00 UTC
constexpr uint32_t kSecondsPer4Years = 126230400;
constexpr uint32_t kSecondsPerYear = 31536000;
constexpr uint32_t kSecondsPerDay = 86400;
// A block of four years starts with its leap year, as 1980 was one: 8784 + 3 * 8760 = 35064 hours.
constexpr int32_t kHoursPer4Years = 35064;
constexpr int32_t kHoursPerLeapYear = 8784;
constexpr int32_t kHoursPerYear = 8760;
constexpr bool kDaylightSaving = true;
constexpr int32_t kDateDelta = 693594;           // day number of 1899-12-30 from 0001-01-01 = 1
constexpr double kMsPerDay = 86400.0 * 1000.0;

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kLeapMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Whether the local hour of day yday (from 0, leap days counted) of the year 1970 + y
// is in daylight-saving time.
bool IsDaylightSaving(int32_t hour, int32_t yday, int32_t y) {
    if (!kDaylightSaving) return false;
    if (hour > 23) hour = 1;
    const bool leap = (y + 1970) % 4 == 0;
    // Leaves 29 February out of the count, so that the table of a common year finds the month.
    const int32_t t = yday >= 59 && leap ? yday - 1 : yday;
    int month = 1;
    while (month <= 12 && kDaysBefore[month] <= t) ++month;
    if (month < 4 || month > 10) return false;
    if (month > 4 && month < 10) return true;
    // c becomes the last day the changeover Sunday can fall on: 7 April from 1987 on, before that
    // 30 April, and 31 October in autumn. For 2000 it is day 97 (7 April); 97 + 7 + 10950 + 4
    // leaves 5 when divided by 7, so the Sunday is day 92, 2 April.
    int32_t c = month == 4 && y > 16 ? kDaysBefore[3] + 7 : kDaysBefore[month];
    if (!leap) c -= 1;
    // Back to the Sunday on or before c: 1970-01-01 was a Thursday.
    c -= (c + (y + 1) / 4 + y * 365 + 4) % 7;
    if (month == 4) return yday > c || (yday == c && hour >= 2);
    return yday < c || (yday == c && hour < 2);
}

ce_date DateOf(const TDateTime& value) {
    uint16_t year, month, day;
    DecodeDate(value, year, month, day);
    ce_date d;
    d.year = year;
    d.month = static_cast<int8_t>(month);
    d.day = static_cast<int8_t>(day);
    return d;
}

ce_time TimeOf(const TDateTime& value) {
    uint16_t hour, minute, second, ms;
    DecodeTime(value, hour, minute, second, ms);
    ce_time t;
    t.hour = static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    return t;
}

bool InTextRange(uint32_t seconds) { return seconds >= kMinTextUnixTime && seconds <= kMaxTextUnixTime; }

// Wall-clock time in the system's zone, unlike the conversions, which use kZoneOffset.
std::tm LocalNow(long* nanoseconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    if (nanoseconds) *nanoseconds = now.tv_nsec;
    return local;
}

// The pieces of text between separators (quotes dropped, empty ones skipped) into a list
// of n slots.
void Pieces(const AnsiString& text, char separator, SStrings& list) { BreakList(text, &list, separator, false, true); }

// The decimal number of a piece when it lies in [low, high], else `invalid`.
int64_t FieldOf(SStrings& list, int i, int64_t low, int64_t high, int64_t invalid) {
    // A missing piece counts as 0, so a text without a time means midnight.
    const int64_t v = i < list.used ? atoI(list[i]) : 0;
    return v >= low && v <= high ? v : invalid;
}

}  // namespace

int32_t qdostounix(const ce_date* date, const ce_time* time) {
    // The day is checked against 31 whatever the month; 31 April counts on into 1 May.
    if (!date || !time || date->year < 1980 || date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31)
        return 0;
    // Midnight of 1980-01-01 in local time. For 2000-01-01 00:00 five blocks of four years are
    // added: 315532800 + 18000 + 631152000 = 946702800.
    uint32_t x = kBase1980 + kZoneOffset;
    const uint32_t i = static_cast<uint32_t>(date->year) - 1980;
    x += (i / 4) * kSecondsPer4Years;
    x += (i % 4) * kSecondsPerYear;
    // Past the first year of a block, its leap day lies behind: 2003 is 5 blocks, 3 common years
    // and this one day.
    if (i % 4 != 0) x += kSecondsPerDay;
    int32_t days = date->day - 1;
    for (int m = 1; m < date->month; ++m) days += kMonthDays[m - 1];
    if (date->month > 2 && date->year % 4 == 0) days += 1;
    uint32_t hours = static_cast<uint32_t>(days) * 24 + time->hour;
    // Local clocks run an hour ahead in summer, so the hour comes off again to give standard time.
    if (IsDaylightSaving(time->hour, days, date->year - 1970)) hours -= 1;
    x += hours * 3600 + time->minute * 60u + time->second;
    return static_cast<int32_t>(x);
}

void qunixtodos(int32_t seconds, ce_date* date, ce_time* time) {
    ce_date d;
    ce_time t;
    // From here on the count is in local standard time since 1980, going from seconds to minutes
    // to hours. 946702800 leaves 631152000 seconds or 175320 hours, exactly five blocks, hence
    // 2000-01-01 00:00.
    int32_t s = static_cast<int32_t>(static_cast<uint32_t>(seconds) - (kBase1980 + kZoneOffset));
    t.hundredths = 0;
    t.second = static_cast<uint8_t>(s % 60);
    s /= 60;
    t.minute = static_cast<uint8_t>(s % 60);
    s /= 60;
    int32_t year = 1980 + (s / kHoursPer4Years) * 4;
    s %= kHoursPer4Years;
    // Past the leap year that opens the block, the rest are common years: 20000 hours leave 11216,
    // which is one more full year, so the block's third year.
    if (s >= kHoursPerLeapYear) {
        s -= kHoursPerLeapYear;
        year += 1 + s / kHoursPerYear;
        s %= kHoursPerYear;
    }
    // Added before the hour and day are split, so that 23:30 moves on to 00:30 of the next day.
    // Summer time lies far from New Year, so the year stays right.
    if (IsDaylightSaving(s % 24, s / 24, year - 1970)) s += 1;
    t.hour = static_cast<uint8_t>(s % 24);
    int32_t yday = s / 24 + 1;
    d.year = year;
    // Day 60 of a leap year is 29 February, which the common-year table lacks. Later days move
    // back by one: 1 March is day 61, becomes 60, and 60 - 31 - 28 = 1.
    if (year % 4 == 0 && yday == 60) {
        d.month = 2;
        d.day = 29;
    } else {
        if (year % 4 == 0 && yday > 60) yday -= 1;
        int month = 1;
        while (month < 12 && kMonthDays[month - 1] < yday) yday -= kMonthDays[month++ - 1];
        d.month = static_cast<int8_t>(month);
        d.day = static_cast<int8_t>(yday);
    }
    // Either target may be null when only the other part is wanted.
    if (date) *date = d;
    if (time) *time = t;
}

int32_t WinDateTimeToUnix(const TDateTime& value) {
    const ce_date d = DateOf(value);
    const ce_time t = TimeOf(value);
    return qdostounix(&d, &t);
}

TDateTime UnixToWinDateTime(uint32_t seconds) {
    // Outside the text range the result is day 0 of TDateTime, 1899-12-30.
    if (!InTextRange(seconds)) return TDateTime(0);
    ce_date d;
    ce_time t;
    qunixtodos(static_cast<int32_t>(seconds), &d, &t);
    return TDateTime(EncodeDate(static_cast<uint16_t>(d.year), static_cast<uint16_t>(d.month), static_cast<uint16_t>(d.day)) +
                     EncodeTime(t.hour, t.minute, t.second, 0));
}

TDateTime QUnixToWinDateTime(uint32_t seconds) {
    ce_date d;
    ce_time t;
    qunixtodos(static_cast<int32_t>(seconds), &d, &t);
    // No range check here: a part the encoders reject stays 0.
    double date = 0, time = 0;
    QDoEncodeDate(static_cast<uint16_t>(d.year), static_cast<uint16_t>(d.month), static_cast<uint16_t>(d.day), date);
    QDoEncodeTime(t.hour, t.minute, t.second, 0, time);
    return TDateTime(date + time);
}

bool QDoEncodeDate(uint16_t year, uint16_t month, uint16_t day, double& result) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int* days = leap ? kLeapMonthDays : kMonthDays;
    // On failure result is left as it was, so callers set it beforehand or check the return value.
    if (year == 0 || year > 9999 || month == 0 || month > 12 || day == 0 || day > days[month - 1]) return false;
    int32_t d = day;
    for (int m = 1; m < month; ++m) d += days[m - 1];
    const int32_t n = year - 1;
    // Days of the full years before, then the day within this one. For 2000-01-01: 729635 + 499 -
    // 19 + 4 + 1 - 693594 = 36526.
    result = n * 365 + n / 4 - n / 100 + n / 400 + d - kDateDelta;
    return true;
}

bool QDoEncodeTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond, double& result) {
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999) return false;
    // A fraction of a day: 18:00 is 64800000 / 86400000 = 0.75.
    result = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / kMsPerDay;
    return true;
}

// Turns the system's local wall clock back into seconds by this file's zone rule, so it agrees
// with the system's Unix time where its zone has the same offset and summer time.
int32_t GetCurrentUnixTime() {
    ce_time t;
    ce_date d;
    ce_gettime(&t);
    ce_getdate(&d);
    return qdostounix(&d, &t);
}

void ce_gettime(ce_time* target) {
    long ns = 0;
    const std::tm local = LocalNow(&ns);
    ce_time& t = target ? *target : globRetTime;
    t.hour = static_cast<uint8_t>(local.tm_hour);
    t.minute = static_cast<uint8_t>(local.tm_min);
    // A leap second reads as the second before it.
    t.second = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    t.hundredths = static_cast<uint8_t>(ns / 10000000);
}

void ce_getdate(ce_date* target) {
    const std::tm local = LocalNow(nullptr);
    ce_date& d = target ? *target : globRetDate;
    d.year = local.tm_year + 1900;
    d.month = static_cast<int8_t>(local.tm_mon + 1);
    d.day = static_cast<int8_t>(local.tm_mday);
}

qx qunixtostr(uint32_t seconds, const qx& format) {
    qx text;
    if (!InTextRange(seconds)) return qx("-");
    ce_date d;
    ce_time t;
    qunixtodos(static_cast<int32_t>(seconds), &d, &t);
    // A format of the caller's own gets six ints in this order: day, month, year, hour, minute,
    // second.
    text.Printf(format.GetLength() ? format.c_str() : "%2.2d.%2.2d.%4.4d %2.2d:%2.2d:%2.2d", int{d.day}, int{d.month},
                d.year, int{t.hour}, int{t.minute}, int{t.second});
    return text;
}

qx qunixtotimestr(uint32_t seconds, const qx& format) {
    qx text;
    if (!InTextRange(seconds)) return qx("-");
    ce_date d;
    ce_time t;
    qunixtodos(static_cast<int32_t>(seconds), &d, &t);
    // A caller's format gets hour, minute and second as ints.
    text.Printf(format.GetLength() ? format.c_str() : "%2.2d:%2.2d:%2.2d", int{t.hour}, int{t.minute}, int{t.second});
    return text;
}

qx qunixtodatestr(uint32_t seconds, const qx& format) {
    qx text;
    if (!InTextRange(seconds)) return qx("-");
    ce_date d;
    ce_time t;
    qunixtodos(static_cast<int32_t>(seconds), &d, &t);
    // A caller's format gets day, month and year as ints.
    text.Printf(format.GetLength() ? format.c_str() : "%2.2d.%2.2d.%4.4d", int{d.day}, int{d.month}, d.year);
    return text;
}

// Reads "day.month.year hour:minute:second"; the time or its last fields may be left out, so
// "25.12.2003 14:30" has 0 seconds.
int32_t qstrtounix(const AnsiString& text) {
    SStrings halves(2);
    Pieces(text, ' ', halves);
    SStrings datePieces(3);
    SStrings timePieces(3);
    Pieces(halves[0], '.', datePieces);
    if (halves.used > 1) Pieces(halves[1], ':', timePieces);
    // A field that does not fit its record gives 0 (an invalid day or month does).
    constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
    const int64_t day = FieldOf(datePieces, 0, 0, 127, 0);
    const int64_t month = FieldOf(datePieces, 1, 0, 127, 0);
    const int64_t year = FieldOf(datePieces, 2, 0, kMaxInt, 0);
    // 0 is a valid time, so a misfit is marked by -1 and caught below, whereas a day or month of 0
    // is refused by qdostounix. Hours up to 255 pass and carry over: 25:00 is 01:00 of the next
    // day.
    const int64_t hour = FieldOf(timePieces, 0, 0, 255, -1);
    const int64_t minute = FieldOf(timePieces, 1, 0, 255, -1);
    const int64_t second = FieldOf(timePieces, 2, 0, 255, -1);
    if (hour < 0 || minute < 0 || second < 0) return 0;
    ce_date d;
    d.day = static_cast<int8_t>(day);
    d.month = static_cast<int8_t>(month);
    d.year = static_cast<int32_t>(year);
    ce_time t;
    t.hour = static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    return qdostounix(&d, &t);
}

// Both ends are excluded here, while the text functions still accept them.
bool IsValidUnixTime(uint32_t seconds) { return seconds > kMinTextUnixTime && seconds < kMaxTextUnixTime; }

long double CalcBetweenInSec(const ce_date* date1, const ce_time* time1, const ce_date* date2, const ce_time* time2) {
    // Taken as unsigned, so that times past 2^31 seconds, in 2038, still come after earlier ones.
    // A date qdostounix refuses counts as 0, and the result is negative when the second moment is
    // the earlier.
    const auto first = static_cast<uint32_t>(qdostounix(date1, time1));
    const auto second = static_cast<uint32_t>(qdostounix(date2, time2));
    return static_cast<long double>(second) - static_cast<long double>(first);
}

long double CalcBetweenInSec(const TDateTime& first, const TDateTime& second) {
    const ce_date d1 = DateOf(first), d2 = DateOf(second);
    const ce_time t1 = TimeOf(first), t2 = TimeOf(second);
    return CalcBetweenInSec(&d1, &t1, &d2, &t2);
}

int32_t GetInSeconds(const TDateTime* date, const TDateTime* time) {
    if (!date || !time) return 0;
    // Only the day of the first value and the time of day of the second count.
    const ce_date d = DateOf(*date);
    const ce_time t = TimeOf(*time);
    return qdostounix(&d, &t);
}
