#pragma once
// Points in time in three forms: the DOS-style records ce_date and ce_time, "unix time"
// (seconds since 1970-01-01 00:00) and the VCL TDateTime, with their text forms.
//
// The library's unix time is derived from local wall-clock time as if that time lay in a
// fixed zone 18000 seconds west of UTC that keeps daylight-saving time by the US rule used
// before 2007 (first Sunday of April from 1987, last Sunday of October). Nothing here
// reads the system's time zone except the clock reads (ce_gettime, ce_getdate). Leap
// years are the years divisible by 4; the seconds are a 32-bit count.
#include "foundation/qx.h"
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/files_and_dates/date_time.h"
#include "platform/vcl/controls/date_time_picker.h"

#include <cstdint>

struct ce_date {
    int32_t year = 0;
    int8_t day = 0;    // 1..31
    int8_t month = 0;  // 1..12
};

struct ce_time {
    uint8_t minute = 0;
    uint8_t hour = 0;
    uint8_t hundredths = 0;  // filled by ce_gettime only; no conversion reads it
    uint8_t second = 0;
};

extern ce_date globRetDate;
extern ce_time globRetTime;

// Both ends of the range that the text forms and UnixToWinDateTime accept.
constexpr uint32_t kMinTextUnixTime = 340000000;
constexpr uint32_t kMaxTextUnixTime = 2199999999u;

// The unix time of a local date and time; 0 for a year before 1980, and for a month
// outside 1..12, a day outside 1..31 or a time field out of range.
int32_t qdostounix(const ce_date* date, const ce_time* time);
// Both records from a unix time (hundredths 0).
void qunixtodos(int32_t seconds, ce_date* date, ce_time* time);

int32_t WinDateTimeToUnix(const TDateTime& value);
// 0 outside [kMinTextUnixTime, kMaxTextUnixTime].
TDateTime UnixToWinDateTime(uint32_t seconds);
// Without a range test.
TDateTime QUnixToWinDateTime(uint32_t seconds);
// The date as a TDateTime day number, or false (result untouched) for a field out of range.
bool QDoEncodeDate(uint16_t year, uint16_t month, uint16_t day, double& result);
// The time as a fraction of a day, or false (result untouched).
bool QDoEncodeTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond, double& result);

int32_t GetCurrentUnixTime();
// The current local time and date into target, or into the global record when null.
void ce_gettime(ce_time* target);
void ce_getdate(ce_date* target);

// "-" outside the text range; else the format (a caller's printf-style format is checked
// against the integer arguments first, and one that does not fit gives the empty text)
// with day, month, year, hour, minute, second; or with hour, minute, second; or with day,
// month, year. An empty format gives "dd.mm.yyyy hh:mm:ss", "hh:mm:ss", "dd.mm.yyyy".
qx qunixtostr(uint32_t seconds, const qx& format);
qx qunixtotimestr(uint32_t seconds, const qx& format);
qx qunixtodatestr(uint32_t seconds, const qx& format);
// A text "day.month.year hour:minute:second"; missing pieces read as 0 (and so give 0).
// More than two blank-separated pieces, or more than three in the date or the time,
// throw "SStrings capacity error".
int32_t qstrtounix(const AnsiString& text);
// Strictly between kMinTextUnixTime and kMaxTextUnixTime.
bool IsValidUnixTime(uint32_t seconds);

// second − first, each as the unsigned 32-bit unix time of its value.
long double CalcBetweenInSec(const TDateTime& first, const TDateTime& second);
long double CalcBetweenInSec(const ce_date* date1, const ce_time* time1, const ce_date* date2, const ce_time* time2);
// The unix time of the date part of date and the time part of time.
int32_t GetInSeconds(const TDateTime* date, const TDateTime* time);

// Moves the pickers by seconds: the date of datePicker with the time of timePicker, plus
// seconds, back into the date of datePicker and the time of timePicker. A result before
// 1980 cannot be shown and throws EConvertError, as the VCL encoders do.
void AddSeconds(TDateTimePicker* datePicker, TDateTimePicker* timePicker, int32_t seconds);
// The text "dd.mm.yyyy hh:mm:ss" of value; longText receives the date by LongDateFormat
// and the same time. The VCL's format variables are read, never changed.
AnsiString GetShortLongDateTimeStr(const TDateTime& value, AnsiString& longText);
