/*
 * Checks conversion between calendar fields, packed file times, text and TDateTime, whose value
 * counts days from 1899-12-30 with the time of day as a fraction. Encoding impossible fields
 * throws. The picker at the end can take a new date while keeping its time.
 */
#include "platform/vcl/files_and_dates/date_format.h"
#include "platform/vcl/files_and_dates/date_time.h"
#include "platform/vcl/controls/date_time_picker.h"

#include <gtest/gtest.h>

namespace {

TEST(VclDateTime, EncodeAndDecodeAgree) {
    struct Case {
        uint16_t year, month, day;
        double value;
    };
    // 2000 is a leap year although it is a multiple of 100, while 1900, refused further down, is
    // not.
    for (const Case& c : {Case{1899, 12, 30, 0}, Case{2008, 7, 1, 39630}, Case{1, 1, 1, -693593}, Case{2000, 2, 29, 36585},
                          Case{1899, 12, 29, -1}, Case{9999, 12, 31, 2958465}}) {
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day).Val, c.value);
        uint16_t y, m, d;
        // 06:00 of that day: the time part of a negative value counts forward from its day.
        DecodeDate(TDateTime(c.value < 0 ? c.value - 0.25 : c.value + 0.25), y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
    uint16_t h, n, s, ms;
    // -1.25 is day -1 plus a quarter of a day, which gives 6 o'clock and not 18.
    DecodeTime(TDateTime(-1.25), h, n, s, ms);  // the time part counts forward from the day
    EXPECT_EQ(h, 6);
    DecodeTime(TDateTime(EncodeTime(23, 59, 59, 999)), h, n, s, ms);
    // Joins the four fields into one decimal number, 23 59 59 999, to compare them at once.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    uint16_t y, m, d;
    // A value far outside the calendar does not throw here; it decodes to year 0.
    DecodeDate(TDateTime(1e300), y, m, d);
    EXPECT_EQ(y, 0);
}

TEST(VclDateTime, PackedFileTimesAndNow) {
    // 2008-07-01 09:05:06: (28 << 25) | (7 << 21) | (1 << 16) | (9 << 11) | (5 << 5) | 3.
    const int32_t packed = (28 << 25) | (7 << 21) | (1 << 16) | (9 << 11) | (5 << 5) | 3;
    // The year counts from 1980 and seconds are stored halved, so 28 gives 2008 and 3 gives 6.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", FileDateToDateTime(packed)).str(), "2008-07-01 09:05:06");
    // 127 << 25 does not fit a signed 32-bit number, so it is built unsigned. The cast makes it
    // negative, and the year bits must still read as 127.
    EXPECT_EQ(FileDateToDateTime(static_cast<int32_t>((127u << 25) | (12u << 21) | (31u << 16))).Val,
              EncodeDate(2107, 12, 31).Val) << "the last year the seven bits hold";
    EXPECT_THROW(FileDateToDateTime((28 << 25) | (13 << 21) | (1 << 16)), EConvertError) << "month 13";
    EXPECT_THROW(FileDateToDateTime((28 << 25) | (7 << 21) | (1 << 16) | (24 << 11)), EConvertError) << "hour 24";
    const double now = Now().Val;
    EXPECT_GT(now, EncodeDate(2020, 1, 1).Val);
    EXPECT_LT(now, EncodeDate(2200, 1, 1).Val);
}

TEST(VclDateTime, FormatsAndPickers) {
    const TDateTime value = EncodeDate(2008, 7, 1) + EncodeTime(9, 5, 3, 0);
    // Place and not letter case tells months from minutes: mm after hh is minutes, while MM
    // between day and year is the month.
    EXPECT_EQ(FormatDateTime("dd.MM.yyyy hh:mm:ss", value).str(), "01.07.2008 09:05:03");
    EXPECT_EQ(FormatDateTime("d/m/yy h:n 'at' dddd, mmm", value).str(), "1/7/08 9:5 at Tuesday, Jul");
    EXPECT_EQ(DateToStr(value).str(), "01.07.2008");
    EXPECT_EQ(TimeToStr(value).str(), "09:05:03");
    EXPECT_EQ(DateTimeToStr(value).str(), "01.07.2008 09:05:03");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2008, 7, 1)).str(), "01.07.2008") << "midnight shows no time";

    TDateTimePicker picker;
    picker.DateTime = value;
    // Just the whole days of 100.9 are taken, and the time stays 09:05:03. It is compared with a
    // tolerance because the fraction of a large day number loses low bits.
    picker.SetDate(TDateTime(100.9));
    EXPECT_NEAR(picker.GetTime().Val, EncodeTime(9, 5, 3, 0).Val, 1e-9);
    EXPECT_EQ(picker.GetDate().Val, 100);
}

}  // namespace
