#pragma once
// The VCL's date and time texts. Formats use the VCL's specifiers, case ignored: d, dd,
// ddd, dddd (day, weekday names), m, mm, mmm, mmmm (month; minutes right after an hour),
// yy, yyyy, h, hh, n, nn (minutes), s, ss; text in quotes is copied as it is.
//
// There is no Windows locale here: the long date pattern and the names are those of the
// C locale, and nothing depends on the process locale.
#include "platform/vcl/core/ansi_string.h"
#include "date_time.h"

extern AnsiString ShortDateFormat;  // "dd.MM.yyyy"
extern AnsiString LongDateFormat;   // "d mmmm yyyy"
extern AnsiString LongTimeFormat;   // "hh:nn:ss"

AnsiString FormatDateTime(const AnsiString& format, const TDateTime& value);
// The date by ShortDateFormat, the time by LongTimeFormat.
AnsiString DateToStr(const TDateTime& value);
AnsiString TimeToStr(const TDateTime& value);
// The date by ShortDateFormat and, unless the value is exactly midnight, a space and the time by
// LongTimeFormat.
AnsiString DateTimeToStr(const TDateTime& value);
