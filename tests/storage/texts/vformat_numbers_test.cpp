/*
 * Checks how numbers are read from text and written to it, with a decimal point whatever the
 * process locale says. Reading takes the longest usable start of the text and gives 0 if there is
 * none, so bad input raises no error. Writing accepts a printf-style format but uses it only if it
 * suits a single floating-point value.
 */
#include "storage/texts/vformat.h"

#include "foundation/qx_comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(VformatNumbers, ReadsIntegersInTheLibrarysForms) {
    struct Case {
        const char* text;
        int64_t value;
    };
    // Values out of range stop at the limit and do not wrap: hexadecimal at 32 bits, so
    // 0x1FFFFFFFF gives 4294967295, and decimal at the largest 64-bit value. The 0x prefix has to
    // be in lower case.
    const Case cases[] = {
        {"0x1F", 31},          {"0X1F", 0},   {"$10", 16},  {"$F", 0},        {"-12", -12},
        {"0xFFFFFFFF", 4294967295LL}, {"0x1FFFFFFFF", 4294967295LL}, {"  42abc", 42}, {"", 0},
        {"abc", 0},            {"9223372036854775807", 9223372036854775807LL},
        {"99999999999999999999", 9223372036854775807LL}, {"$0x10", 16}, {"0xzz", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(atoI(c.text), c.value) << c.text;
        EXPECT_EQ(atoI(AnsiString(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(atoI(static_cast<const char*>(nullptr)), 0);
    // The lowest 32-bit value is written as a difference because 2147483648 alone does not fit an
    // int. The text is one below it and stops there.
    EXPECT_EQ(StrToLong(AnsiString("-2147483649")), -2147483647 - 1);
    EXPECT_EQ(StrToLong(AnsiString(" 77.9")), 77);
}

TEST(VformatNumbers, ReadsDecimalNumbersWithAPoint) {
    struct Case {
        const char* text;
        long double value;
    };
    const Case cases[] = {
        {"0x10", 16}, {"2.5", 2.5L}, {"2,5", 2},  {"1e3", 1000}, {"", 0},     {"$F", 0},   {"$FF", 255},
        {" -.5", -0.5L}, {"1.", 1}, {"1e", 1}, {"inf", 0}, {"nan", 0}, {"0x", 0}, {"3.25abc", 3.25L},
    };
    for (const Case& c : cases) EXPECT_EQ(atoN(c.text), c.value) << c.text;
    // The comparison is exact, so the result has to be the same long double the compiler makes of
    // 0.015L; small rounding errors from scaling by tens would fail.
    EXPECT_EQ(StrToLDouble(AnsiString("1.5E-2")), 0.015L);
}

TEST(VformatNumbers, WritesNumbers) {
    struct Case {
        double x;
        const char* format;
        const char* expected;
    };
    // An empty format chooses the digits itself: 0.333333 has six, 6.66666667 has nine, and
    // exponents are padded to four digits. A format such as %s or %n would make printf treat the
    // number as a pointer, and %f %f would read a second value that is not there, so these get the
    // default form.
    const Case cases[] = {
        {1234.5, "", "1234.5"},
        {0.5, "", "0.5"},
        {3.14159, "%.2f", "3.14"},
        {1.0 / 3, "", "0.333333"},
        {2.0 / 3 * 10, "", "6.66666667"},
        {-1234.5, "", "-1234.5"},
        {-1234567.0, "", "-1.23457E0006"},
        {12345678901.0, "", "1.23456789E0010"},
        {0.000001, "", "1E-0006"},
        {0.0001, "", "0.0001"},
        {0, "", "0"},
        {100, "", "100"},
        {2.5, "x,%.1f,y", "x.2.5,y"},  // only the first comma turns into a point
        {2.5, "%d", "2.5"},             // a format for an integer falls back
        {2.5, "%s", "2.5"},
        {2.5, "%n", "2.5"},
        {2.5, "%f %f", "2.5"},
        {NAN, "", "NAN"},
        {-INFINITY, "", "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleToStr(c.x, AnsiString(c.format), false).str(), c.expected) << c.format << " " << c.x;
}

TEST(VformatNumbers, TrimmingZerosTouchesOnlyDecimals) {
    EXPECT_EQ(DoubleToStr(2.5, AnsiString("%.3f"), true).str(), "2.5");
    EXPECT_EQ(DoubleToStr(100, AnsiString("%.2f"), true).str(), "100");
    // Zeros may go only behind a decimal point, or 100 would shrink to 1. In the exponent form
    // below, the last zero belongs to e+10 and has to stay.
    EXPECT_EQ(DoubleToStr(100, AnsiString("%.0f"), true).str(), "100");
    EXPECT_EQ(DoubleToStr(0, AnsiString("%.2f"), true).str(), "0");
    EXPECT_EQ(DoubleToStr(1e10, AnsiString("%.2e"), true).str(), "1.00e+10");
}

TEST(VformatNumbers, WritesNumbersAsIs) {
    struct Case {
        double x;
        const char* expected;
    };
    // At most nine decimals are written, so 1e-10 becomes 0, and its negative must not come out as
    // -0. The zero before the point is left out.
    const Case cases[] = {
        {0, "0"},       {2.5, "2.5"},       {0.25, ".25"},  {-0.25, "-.25"}, {100, "100"},
        {1e-10, "0"},   {-1e-10, "0"},      {0.1, ".1"},    {1234567890123.0, "1234567890123"},
        {1.123456789123, "1.123456789"},     {INFINITY, "INF"},
    };
    for (const Case& c : cases) EXPECT_EQ(DoubleToStrAsIs(c.x, 5).str(), c.expected) << c.x;
}

TEST(VformatNumbers, ReplacesDecimalSeparators) {
    // An array and not a pointer to a literal, because the text is changed in place.
    char text[] = "1.5,2.5";
    ReplaceDotOnComma(text, true);
    EXPECT_STREQ(text, "1,5,2,5");
    ReplaceDotOnComma(text, false);
    EXPECT_STREQ(text, "1.5.2.5");
}

TEST(VformatNumbers, IgnoresTheProcessLocale) {
    // Under such a locale plain printf would write 1234,5 and strtod would read "2,5" as two and a
    // half. The object has to exist before the conversions, and the test is skipped where no such
    // locale is installed.
    CommaLocale comma;
    if (!comma.Available()) GTEST_SKIP() << "no locale with a decimal comma";
    EXPECT_EQ(DoubleToStr(1234.5, AnsiString(""), false).str(), "1234.5");
    EXPECT_EQ(DoubleToStr(3.14159, AnsiString("%.2f"), false).str(), "3.14");
    EXPECT_EQ(DoubleToStrAsIs(0.25, 0).str(), ".25");
    EXPECT_EQ(atoN("2.5"), 2.5L);
    EXPECT_EQ(atoN("2,5"), 2);
    EXPECT_EQ(StrToLDouble(AnsiString("1.25e1")), 12.5L);
}

}  // namespace
