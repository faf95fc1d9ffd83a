#pragma once
// TDateTime: the VCL's point in time, days since 1899-12-30 00:00 with the time of day as
// the fraction, and the VCL's encoders and decoders (proleptic Gregorian calendar).
#include "platform/vcl/core/exception.h"

#include <cstdint>

class TDateTime {
public:
    TDateTime() = default;
    TDateTime(double value) : Val(value) {}
    operator double() const { return Val; }

    double Val = 0;
};

// Thrown by the encoders for a field out of range.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The date, or EConvertError for year 1..9999, month 1..12 or a day of that month
// out of range.
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);
// The fraction of a day, or EConvertError for hour 0..23, minute and second 0..59,
// millisecond 0..999 out of range.
TDateTime EncodeTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond);
// The calendar date of the whole days (0001-01-01 .. 9999-12-31; outside that, all zero).
void DecodeDate(const TDateTime& value, uint16_t& year, uint16_t& month, uint16_t& day);
// The time of the fraction, rounded to the millisecond.
void DecodeTime(const TDateTime& value, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& millisecond);
// The local date and time of the system clock.
TDateTime Now();
// A packed local file time: high word year - 1980 (7 bits), month (4), day (5); low word hours
// (5), minutes (6), seconds / 2 (5). EConvertError for a field out of range.
TDateTime FileDateToDateTime(int32_t fileDate);
