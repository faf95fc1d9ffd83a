// The date helpers for the VCL's pickers and date texts.
#include "platform/vcl/files_and_dates/date_format.h"
#include "qdate.h"

void AddSeconds(TDateTimePicker* datePicker, TDateTimePicker* timePicker, int32_t seconds) {
    if (!datePicker || !timePicker) return;
    const TDateTime date = datePicker->GetDate(), time = timePicker->GetTime();
    // The sum is made in uint32_t, where overflow wraps instead of being undefined. A negative
    // seconds still moves back: 100 plus -40 wraps round to 60.
    const int32_t moved = static_cast<int32_t>(static_cast<uint32_t>(GetInSeconds(&date, &time)) + static_cast<uint32_t>(seconds));
    ce_date d;
    ce_time t;
    qunixtodos(moved, &d, &t);
    datePicker->SetDate(EncodeDate(static_cast<uint16_t>(d.year), static_cast<uint16_t>(d.month), static_cast<uint16_t>(d.day)));
    timePicker->SetTime(EncodeTime(t.hour, t.minute, t.second, 0));
}

AnsiString GetShortLongDateTimeStr(const TDateTime& value, AnsiString& longText) {
    // Here mm gives minutes because it follows hh; in the date format below the same letters give
    // the month.
    const AnsiString time = FormatDateTime("hh:mm:ss", value);
    longText = FormatDateTime(LongDateFormat, value) + " " + time;
    return FormatDateTime("dd.MM.yyyy", value) + " " + time;
}
