/*
 * Checks qx::Printf, which tests the format against the arguments actually passed. A fitting
 * format replaces the text and returns true; a refused one returns false and leaves the empty
 * text.
 */
#include "foundation/qx.h"

#include "qx_comma_locale.h"
#include "qx_text_of.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(QxPrintf, FormatsThePassedArguments) {
    qx s;
    EXPECT_TRUE(s.Printf("Lib%d", 7));
    EXPECT_EQ(Text(s), "Lib7");
    EXPECT_TRUE(s.Printf("%2.2d.%2.2d.%4.4d", 5, 3, 2024));
    EXPECT_EQ(Text(s), "05.03.2024");
    EXPECT_TRUE(s.Printf("%.3f|%s|%c|%%", 0.5, "x", 'q'));
    EXPECT_EQ(Text(s), "0.500|x|q|%");
    EXPECT_TRUE(s.Printf("plain"));
    EXPECT_EQ(Text(s), "plain");
    EXPECT_TRUE(s.Printf(""));
    // The empty result is still a text: the one element is the terminator.
    EXPECT_EQ(s.count, 1);
}

TEST(QxPrintf, LengthModifiersFollowTheArgumentNotTheFormat) {
    qx s;
    const int32_t code = -2147467259;  // 0x80004005
    EXPECT_TRUE(s.Printf("%lX (%ld)", code, code));
    EXPECT_EQ(Text(s), "80004005 (-2147467259)");
    // The argument's own width counts: 300 is not cut to a byte by hh, and the 8-bit -1 prints as
    // 255 under %u.
    EXPECT_TRUE(s.Printf("%hhd %u %x", int64_t{300}, int8_t{-1}, uint16_t{0xFFFF}));
    EXPECT_EQ(Text(s), "300 255 ffff");
    // Each star takes one argument ahead of the value: width 4 for 7, left-aligned width 3 for 1,
    // precision 2 for 2.0.
    EXPECT_TRUE(s.Printf("%*d|%-*d|%.*f", 4, 7, 3, 1, 2, 2.0));
    EXPECT_EQ(Text(s), "   7|1  |2.00");
    EXPECT_TRUE(s.Printf("%Lf", 1.5L));
    EXPECT_EQ(Text(s), "1.500000");
}

TEST(QxPrintf, RefusesFormatsThatDoNotFitTheArguments) {
    const char* refused[] = {
        "%n", "%d%n", "%s", "%d %d", "%f", "%p", "%q", "%", "abc%", "%1$d", "%99999d", "%.99999f", "%*d", "%5%",
    };
    for (const char* format : refused) {
        // Starts with a text to show that a refusal does not leave the old one behind.
        qx s("old");
        EXPECT_FALSE(s.Printf(format, 42)) << format;
        EXPECT_EQ(Text(s), "") << format;
    }
    qx s;
    EXPECT_FALSE(s.Printf("%d", "text"));
    EXPECT_FALSE(s.Printf("%s", static_cast<const char*>(nullptr)));
    EXPECT_FALSE(s.Printf("%d", 1.5));
    EXPECT_FALSE(s.Printf(nullptr, 1));
    EXPECT_TRUE(s.Printf("%d", 1, 2, 3));  // unused arguments are harmless
    EXPECT_EQ(Text(s), "1");
}

TEST(QxPrintf, DecimalPointIgnoresTheProcessLocale) {
    CommaLocale comma;
    if (!comma.Available()) GTEST_SKIP() << "no locale with a decimal comma";
    qx s;
    EXPECT_TRUE(s.Printf("%.2f %g", 3.14159, 0.5));
    EXPECT_EQ(Text(s), "3.14 0.5");
}

}  // namespace
