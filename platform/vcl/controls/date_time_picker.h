#pragma once
// The value model of the VCL's date and time picker: one TDateTime whose date part the
// date picker shows and whose time part the time picker shows.
#include "platform/vcl/files_and_dates/date_time.h"

#include <cmath>

class TDateTimePicker {
public:
    TDateTime GetDate() const { return TDateTime(std::trunc(DateTime.Val)); }
    // The date part of value; the time part stays.
    void SetDate(const TDateTime& value) { DateTime = TDateTime(std::trunc(value.Val) + Fraction(DateTime.Val)); }
    TDateTime GetTime() const { return TDateTime(Fraction(DateTime.Val)); }
    // The time part of value; the date part stays.
    void SetTime(const TDateTime& value) { DateTime = TDateTime(std::trunc(DateTime.Val) + Fraction(value.Val)); }

    TDateTime DateTime;

private:
    static double Fraction(double v) { return std::fabs(v - std::trunc(v)); }
};
