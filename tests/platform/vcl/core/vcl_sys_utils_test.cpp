/*
 * Checks number formatting and parsing, which ignore the process locale, and the two lower-case
 * functions. StrToFloat and FloatToStr take their decimal sign from the global DecimalSeparator
 * instead. Input that does not fit raises EConvertError with the offending text in its message, so
 * the tables of bad input compare the message as well.
 */
#include "platform/vcl/core/sys_utils.h"

#include <gtest/gtest.h>

#include "foundation/qx_comma_locale.h"

#include <cmath>
#include <string>

namespace {

// Sets the decimal separator for one test and puts "." back.
class SeparatorScope {
public:
    explicit SeparatorScope(char separator) { DecimalSeparator = separator; }
    // Writes "." and not the earlier value, so scopes must not be nested: the inner one would end
    // the outer one's setting.
    ~SeparatorScope() { DecimalSeparator = '.'; }
};

TEST(SysUtils, FormatWritesTheCallersFormatsAndRefusesMisfits) {
    EXPECT_EQ(Format("%0.2f", {3.14159}).str(), "3.14");
    EXPECT_EQ(Format("%.2f ", {2.0}).str(), "2.00 ");
    // -0.25 is exact in binary and therefore a true tie, which rounds to the even digit 2.
    EXPECT_EQ(Format("%.1f", {-0.25}).str(), "-0.2");
    EXPECT_EQ(Format("%d%%", {42}).str(), "42%");
    EXPECT_EQ(Format("%d", {int32_t{-7}}).str(), "-7");
    // The one argument is a floating-point number: %d and %s want another kind, %n is not
    // accepted, and the second %f has no argument left.
    for (const char* bad : {"%d", "%s", "%n", "%f %f"}) {
        try {
            Format(bad, {1.5});
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message.str(), std::string("Format '") + bad + "' invalid or incompatible with argument");
        }
    }
}

TEST(SysUtils, StrToIntReadsDecimalAndHexadecimal) {
    struct Case {
        const char* text;
        int expected;
    };
    // Hexadecimal may fill all 32 bits and is then taken as two's complement, so $FFFFFFFF is -1.
    // Decimal has to stay within the signed range.
    for (const Case& c : {Case{"0", 0}, Case{"  -17", -17}, Case{"+5", 5}, Case{"2147483647", 2147483647},
                          Case{"-2147483648", INT32_MIN}, Case{"$1F", 31}, Case{"x10", 16}, Case{"X10", 16},
                          Case{"0xff", 255}, Case{"-$10", -16}, Case{"$FFFFFFFF", -1}})
        EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
    // Blanks are accepted in front of a number but not behind it, and $100000000 needs a 33rd bit.
    for (const char* bad : {"", " ", "12a", "1 ", "2147483648", "-2147483649", "$", "0x", "$100000000", "1.5", "--1"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message.str(), std::string("'") + bad + "' is not a valid integer value");
        }
    }
}

TEST(SysUtils, StrToFloatUsesOnlyTheDecimalSeparator) {
    struct Case {
        char separator;
        const char* text;
        long double expected;
    };
    // Here blanks may stand on both sides. 0.1 is compared with 0.1L exactly, so where long double
    // is wider than double, a parser that went through double would fail.
    for (const Case& c : {Case{'.', "1.5", 1.5L}, Case{'.', " -0.25 ", -0.25L}, Case{'.', ".5", 0.5L},
                          Case{'.', "3.", 3.0L}, Case{'.', "1e3", 1000.0L}, Case{'.', "2.5E-1", 0.25L},
                          Case{',', "1,5", 1.5L}, Case{'.', "0.1", 0.1L}})
    {
        // Ends with each pass, so the next case starts from "." again.
        SeparatorScope scope(c.separator);
        EXPECT_EQ(StrToFloat(c.text), c.expected) << c.text;
    }
    // The expected value is not used in this table; 0 just fills the field. 1e99999 is refused as
    // too large instead of becoming infinity, and a separator needs a digit on at least one side.
    for (const Case& c : {Case{'.', "", 0}, Case{'.', "inf", 0}, Case{'.', "nan", 0}, Case{'.', "0x1p3", 0},
                          Case{',', "1.5", 0}, Case{'.', "1e", 0}, Case{'.', "1e99999", 0}, Case{'.', ".", 0},
                          Case{'.', "1.5x", 0}})
    {
        SeparatorScope scope(c.separator);
        try {
            StrToFloat(c.text);
            ADD_FAILURE() << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message.str(), std::string("'") + c.text + "' is not a valid floating point value");
        }
    }
}

TEST(SysUtils, NumbersIgnoreTheProcessLocale) {
    // C library conversions follow the process locale and would read and write 2,5 under a decimal
    // comma.
    CommaLocale comma;
    if (!comma.Available()) GTEST_SKIP() << "no locale with a decimal comma";
    EXPECT_EQ(StrToFloat("2.5"), 2.5L);
    EXPECT_EQ(FloatToStr(2.5L).str(), "2.5");
    EXPECT_EQ(Format("%.1f", {2.5}).str(), "2.5");
}

TEST(SysUtils, FloatToStrWritesFifteenSignificantDigits) {
    struct Case {
        long double value;
        const char* expected;
    };
    // 1E15 would need 16 digits and switches to an exponent, while 123456789012345 has 15 and is
    // written out. On the small side 0.0001 stays plain and 0.000001 does not.
    for (const Case& c : {Case{0, "0"}, Case{1.5L, "1.5"}, Case{-100, "-100"}, Case{0.1L, "0.1"},
                          Case{1.0L / 3, "0.333333333333333"}, Case{1e15L, "1E15"}, Case{123456789012345.0L, "123456789012345"},
                          Case{0.000001L, "1E-6"}, Case{0.0001L, "0.0001"}, Case{NAN, "NAN"}, Case{-INFINITY, "-INF"}})
        EXPECT_EQ(FloatToStr(c.value).str(), c.expected);
    SeparatorScope scope(',');
    EXPECT_EQ(FloatToStr(-2.25L).str(), "-2,25");
    EXPECT_EQ(StrToFloat(FloatToStr(0.1L)), StrToFloat("0,1"));
}

TEST(SysUtils, AnsiLowerCaseFoldsCyrillicWhereLowerCaseStopsAtAscii) {
    // C0 and C1 move by 0x20 to E0 and E1, but A8 moves by 0x10 to B8, so one offset for all
    // letters would not do.
    const AnsiString text("ABC \xC0\xC1\xA8 xyz");  // "ABC АБЁ xyz"
    EXPECT_EQ(AnsiLowerCase(text).str(), "abc \xE0\xE1\xB8 xyz");
    EXPECT_EQ(LowerCase(text).str(), "abc \xC0\xC1\xA8 xyz");
}

}  // namespace
