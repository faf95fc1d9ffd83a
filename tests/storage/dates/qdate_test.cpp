/*
 * Checks the conversions between calendar fields, 32-bit Unix seconds, texts and TDateTime day
 * numbers. They reckon in one fixed zone with its own daylight saving rules, whatever zone the
 * system is set to. Every test therefore runs once per system zone with the same expected numbers,
 * and a conversion that leaned on the system's zone would fail in at least one of the runs.
 */
#include "storage/dates/qdate.h"

#include <gtest/gtest.h>

#include "storage/texts/zone_scope.h"

#include <cstdlib>
#include <string>

namespace {

// Runs each test under a system time zone of its own.
class DateUnderZone : public ::testing::TestWithParam<const char*> {
private:
    // Built with the fixture before the test body and destroyed after it, so the zone covers the
    // whole test.
    ZoneScope zone_{GetParam()};
};

// Month and day are narrowed to signed bytes, so test values such as -5 and 127 arrive unchanged.
ce_date Date(int year, int month, int day) {
    ce_date d;
    d.year = year;
    d.month = static_cast<int8_t>(month);
    d.day = static_cast<int8_t>(day);
    return d;
}

ce_time Time(int hour, int minute, int second) {
    ce_time t;
    t.hour = static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    return t;
}

TEST_P(DateUnderZone, LocalTimesConvertToFixedZoneSecondsAndBack) {
    struct Case {
        int year, month, day, hour, minute, second;
        int32_t unix;
        bool roundTrips;
    };
    // Midnight of 1980-01-01 is 315532800 in UTC, so 315550800 puts the fixed zone 18000 seconds,
    // five hours, west of it. In July the distance is four hours: 1214928000 - 1214913600 = 14400.
    const Case cases[] = {
        {1980, 1, 1, 0, 0, 0, 315550800, true},
        {2008, 7, 1, 12, 0, 0, 1214928000, true},       // daylight saving: an hour less
        {2008, 4, 6, 1, 59, 59, 1207465199, true},      // last second before the change
        {2008, 4, 6, 2, 0, 0, 1207461600, false},       // the hour that does not exist
        {2008, 2, 29, 0, 0, 0, 1204261200, true},       // leap day
        {2008, 10, 26, 0, 30, 0, 1224995400, true},     // last Sunday of October, still summer
        {2008, 10, 26, 2, 0, 0, 1225004400, true},      // winter again
        {1979, 12, 31, 23, 59, 59, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unix);
        const ce_date d = Date(c.year, c.month, c.day);
        const ce_time t = Time(c.hour, c.minute, c.second);
        EXPECT_EQ(qdostounix(&d, &t), c.unix);
        if (!c.roundTrips) continue;
        ce_date back;
        ce_time backTime;
        qunixtodos(c.unix, &back, &backTime);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.month, c.month);
        EXPECT_EQ(back.day, c.day);
        EXPECT_EQ(backTime.hour, c.hour);
        EXPECT_EQ(backTime.minute, c.minute);
        EXPECT_EQ(backTime.second, c.second);
    }
    // The missing 02:00 was converted with the summer offset, which gives the same second as 01:00
    // with the winter one. Reading that second back therefore yields 01:00.
    ce_date back;
    ce_time backTime;
    qunixtodos(1207461600, &back, &backTime);
    EXPECT_EQ(backTime.hour, 1);
    EXPECT_EQ(back.day, 6);
}

// If the change came on the first Sunday, as in the 2008 cases, both differences would be 3600;
// the zero on 27 April shows the older rule.
TEST_P(DateUnderZone, DaylightSavingBeforeNineteenEightySevenStartsOnLastSundayOfApril) {
    const ce_date sunday = Date(1986, 4, 27), saturday = Date(1986, 4, 26);
    const ce_time one = Time(1, 0, 0), two = Time(2, 0, 0);
    EXPECT_EQ(qdostounix(&sunday, &two) - qdostounix(&sunday, &one), 0);  // 02:00 is 01:00 + DST
    EXPECT_EQ(qdostounix(&saturday, &two) - qdostounix(&saturday, &one), 3600);
}

TEST_P(DateUnderZone, FieldsOutOfRangeGiveZero) {
    const ce_time noon = Time(12, 0, 0);
    // Each date breaks one field, with the month or day below or above its range; the result is 0,
    // the same as for a date before 1980.
    for (const ce_date& d : {Date(2008, 0, 1), Date(2008, 13, 1), Date(2008, -5, 1), Date(2008, 127, 1),
                             Date(2008, 5, 0), Date(2008, 5, 32), Date(2008, 5, -1)}) {
        EXPECT_EQ(qdostounix(&d, &noon), 0) << int{d.month} << "/" << int{d.day};
    }
    EXPECT_EQ(qstrtounix("01.13.2008 12:00:00"), 0);
    EXPECT_EQ(qstrtounix("300.07.2008 12:00:00"), 0);  // would wrap into a valid day
    EXPECT_EQ(qstrtounix("01.07.2008 300:00:00"), 0);
    EXPECT_EQ(qstrtounix(""), 0);
    // Seconds far outside the years of the tables still give a day inside its month.
    for (int32_t s : {INT32_MIN, -1, 0, INT32_MAX}) {
        ce_date d;
        ce_time t;
        qunixtodos(s, &d, &t);
        EXPECT_GE(d.month, 1);
        EXPECT_LE(d.month, 12);
    }
}

TEST_P(DateUnderZone, TextForms) {
    EXPECT_EQ(std::string(qunixtostr(340000000, "").c_str()), "10.10.1980 00:26:40");
    EXPECT_EQ(std::string(qunixtostr(339999999, "").c_str()), "-");
    EXPECT_EQ(std::string(qunixtostr(2200000000u, "").c_str()), "-");
    EXPECT_EQ(std::string(qunixtotimestr(1214928000, "").c_str()), "12:00:00");
    EXPECT_EQ(std::string(qunixtodatestr(1214928000, "").c_str()), "01.07.2008");
    // The format is fed day, month, year in that order. Precision is a minimum number of digits,
    // so day 1 becomes 0001 and the year is printed whole under %2.2d.
    EXPECT_EQ(std::string(qunixtostr(1214928000, "%4.4d-%2.2d-%2.2d").c_str()), "0001-07-2008");
    // A format from outside that the integer arguments cannot feed formats nothing.
    EXPECT_EQ(qunixtostr(1214928000, "%s %n").GetLength(), 0);
    EXPECT_EQ(qstrtounix("01.07.2008 12:00:00"), 1214928000);
    // Text left over after a field is thrown as a const char*, unlike a field out of range, which
    // returns 0; a caller has to handle both.
    EXPECT_THROW(qstrtounix("01.07.2008 12:00:00 extra"), const char*);
    EXPECT_THROW(qstrtounix("01.07.2008.1 12:00:00"), const char*);
    // The lower limits differ by one second: qunixtostr still prints 340000000, while this check
    // begins at 340000001.
    EXPECT_FALSE(IsValidUnixTime(340000000));
    EXPECT_TRUE(IsValidUnixTime(340000001));
    EXPECT_FALSE(IsValidUnixTime(2199999999u));
}

TEST_P(DateUnderZone, DateTimeValues) {
    double v = -1;
    EXPECT_TRUE(QDoEncodeDate(1899, 12, 30, v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(QDoEncodeDate(2008, 7, 1, v));
    // Day 0 is 1899-12-30 and 1970-01-01 is day 25569; 1 July 2008 comes 14061 days later, so
    // 25569 + 14061 = 39630.
    EXPECT_EQ(v, 39630);
    // A refused date must leave the output alone, which the check for 39630 after these three
    // calls confirms.
    EXPECT_FALSE(QDoEncodeDate(2001, 2, 29, v));
    EXPECT_FALSE(QDoEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(QDoEncodeDate(2001, 13, 1, v));
    EXPECT_EQ(v, 39630);
    EXPECT_TRUE(QDoEncodeTime(12, 0, 0, 0, v));
    EXPECT_EQ(v, 0.5);
    EXPECT_FALSE(QDoEncodeTime(24, 0, 0, 0, v));

    const TDateTime noon = UnixToWinDateTime(1214928000);
    EXPECT_DOUBLE_EQ(noon.Val, 39630.5);
    EXPECT_DOUBLE_EQ(QUnixToWinDateTime(1214928000).Val, 39630.5);
    EXPECT_EQ(UnixToWinDateTime(339999999).Val, 0);
    EXPECT_EQ(WinDateTimeToUnix(noon), 1214928000);
    // The first argument is subtracted from the second: 39630.0 - 39630.5 is half a day back, or
    // -43200 seconds.
    EXPECT_EQ(CalcBetweenInSec(TDateTime(39630.5), TDateTime(39630.0)), -43200.0L);
    const TDateTime date(39630.0), time(0.5);
    EXPECT_EQ(GetInSeconds(&date, &time), 1214928000);
}

TEST_P(DateUnderZone, CurrentTimeIsTheLocalClockInTheFixedZone) {
    ce_time t;
    ce_date d;
    ce_gettime(&t);
    ce_getdate(&d);
    const int32_t now = GetCurrentUnixTime();
    // The clocks are read one after another, so a second may turn in between.
    EXPECT_LE(std::abs(now - qdostounix(&d, &t)), 2);
    // With a null pointer the result is left in globRetTime.
    ce_gettime(nullptr);
    EXPECT_EQ(globRetTime.hour, t.hour);  // unless the hour changed in between
}

TEST_P(DateUnderZone, PickersAndDateTexts) {
    TDateTimePicker date, time;
    date.DateTime = TDateTime(39630.75);  // 2008-07-01, its time part is not used
    time.DateTime = TDateTime(1.5);       // 12:00, its date part is not used
    // Noon plus 46861 seconds is 90061, one day and 3661 seconds. The date picker moves on a day
    // and keeps its .75, while the time picker keeps its whole day 1 and takes 3661 / 86400.
    AddSeconds(&date, &time, 13 * 3600 + 61);
    EXPECT_DOUBLE_EQ(date.DateTime.Val, 39631.75);
    EXPECT_DOUBLE_EQ(time.DateTime.Val, 1.0 + (3600.0 + 61.0) / 86400.0);

    AnsiString longText;
    EXPECT_EQ(GetShortLongDateTimeStr(TDateTime(39630.5 + 61.0 / 86400.0), longText).str(), "01.07.2008 12:01:01");
    EXPECT_EQ(longText.str(), "1 July 2008 12:01:01");
}

// In this notation the sign counts westward, so JST-9 is nine hours east of UTC.
INSTANTIATE_TEST_SUITE_P(Zones, DateUnderZone, ::testing::Values("UTC0", "JST-9"));

}  // namespace
