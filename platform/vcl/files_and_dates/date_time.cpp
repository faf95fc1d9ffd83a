/*
 * Converts between calendar fields and the day count a TDateTime holds. The encoders check their
 * fields and throw EConvertError, while the decoders answer zeros for a value they cannot use.
 * Both decoders start from ToMs, so date and time come from the same rounded millisecond count and
 * agree at the edge of a day.
 */
#include "date_time.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int32_t kDaysTo18991230 = 693594;  // day number of 1899-12-30 when 0001-01-01 is 1

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Milliseconds since 1899-12-30 00:00 of a value, rounded; the time part of a negative
// value counts forward from its day as in the VCL.
int64_t ToMs(double value) {
    // -1.25 gives day -1 and fraction 0.25, so -86400000 + 21600000 = -64800000: 06:00 on
    // 1899-12-29. A fraction that rounds up to 86400000 carries into the next day.
    const double day = std::trunc(value);
    const double frac = std::fabs(value - day);
    return static_cast<int64_t>(day) * kMsPerDay + std::llround(frac * kMsPerDay);
}

}  // namespace

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day) {
    // The month tests must come before DaysIn, which indexes its table with month - 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month))
        throw EConvertError("Invalid argument to date encode");
    int32_t d = day;
    for (int m = 1; m < month; ++m) d += DaysIn(year, m);
    const int32_t n = year - 1;
    // Whole years before this one, their leap days, then the day of the year: 1899-12-30 gives
    // 1898 * 365 + 474 - 18 + 4 + 364 = 693594, hence 0.
    return TDateTime(static_cast<double>(n * 365 + n / 4 - n / 100 + n / 400 + d - kDaysTo18991230));
}

TDateTime EncodeTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond) {
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    const int64_t ms = hour * 3600000LL + minute * 60000LL + second * 1000LL + millisecond;
    return TDateTime(static_cast<double>(ms) / kMsPerDay);
}

void DecodeDate(const TDateTime& value, uint16_t& year, uint16_t& month, uint16_t& day) {
    year = month = day = 0;
    if (!std::isfinite(value.Val) || std::fabs(value.Val) > 4.0e6) return;
    int64_t ms = ToMs(value.Val);
    int64_t n = ms / kMsPerDay + kDaysTo18991230;  // day number from 0001-01-01 = 1
    // Division truncates towards zero, so a negative count with a time part would land one day
    // late.
    if (ms % kMsPerDay < 0) --n;
    if (n < 1 || n > 3652059) return;
    int64_t d = n - 1;
    int y = 1;
    y += static_cast<int>(d / 146097) * 400;
    d %= 146097;
    int64_t c = d / 36524;
    // The last day of a 400-year cycle gives 4, because the fourth century is one day longer: for
    // 2000-12-31, 146096 / 36524 = 4. Held at 3, the day stays in that century; k == 4 below does
    // the same for the last day of a leap year.
    if (c == 4) c = 3;
    y += static_cast<int>(c) * 100;
    d -= c * 36524;
    y += static_cast<int>(d / 1461) * 4;
    d %= 1461;
    int64_t k = d / 365;
    if (k == 4) k = 3;
    y += static_cast<int>(k);
    d -= k * 365;
    int m = 1;
    while (d >= DaysIn(y, m)) d -= DaysIn(y, m++);
    year = static_cast<uint16_t>(y);
    month = static_cast<uint16_t>(m);
    day = static_cast<uint16_t>(d + 1);
}

void DecodeTime(const TDateTime& value, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& millisecond) {
    hour = minute = second = millisecond = 0;
    if (!std::isfinite(value.Val) || std::fabs(value.Val) > 4.0e6) return;
    int64_t ms = ToMs(value.Val) % kMsPerDay;
    if (ms < 0) ms += kMsPerDay;
    hour = static_cast<uint16_t>(ms / 3600000);
    minute = static_cast<uint16_t>(ms / 60000 % 60);
    second = static_cast<uint16_t>(ms / 1000 % 60);
    millisecond = static_cast<uint16_t>(ms % 1000);
}

TDateTime Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_sec can be 60 in a leap second, which EncodeTime would refuse, hence the limit of 59.
    return EncodeDate(static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                      static_cast<uint16_t>(local.tm_mday)) +
           EncodeTime(static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                      static_cast<uint16_t>(std::min(local.tm_sec, 59)), static_cast<uint16_t>(now.tv_nsec / 1000000));
}

TDateTime FileDateToDateTime(int32_t fileDate) {
    const auto packed = static_cast<uint32_t>(fileDate);
    const auto field = [packed](int shift, unsigned bits) {
        return static_cast<uint16_t>((packed >> shift) & ((1u << bits) - 1));
    };
    // A packed 0 has month 0 and throws. Plain addition works since these dates lie after day 0;
    // on a negative day the fraction would have to be subtracted.
    return EncodeDate(static_cast<uint16_t>(field(25, 7) + 1980), field(21, 4), field(16, 5)) +
           EncodeTime(field(11, 5), field(5, 6), static_cast<uint16_t>(field(0, 5) * 2), 0);
}
