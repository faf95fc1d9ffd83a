/*
 * Runs CompareStringA over a table of flags, counts and texts, then follows the control word that
 * _control87 returns as masks are applied to it.
 */
#include "platform/win/system/compare_string.h"

#include <gtest/gtest.h>

#include "platform/win/system/float_control.h"

namespace {

TEST(CompareString, OrdersByTheLibrarysCollation) {
    struct Case {
        DWORD flags;
        const char* a;
        int countA;
        const char* b;
        int countB;
        int expected;
    };
    for (const Case& c : {
             Case{0, "abc", -1, "abd", -1, CSTR_LESS_THAN},
             Case{0, "Hello", -1, "hello", -1, CSTR_GREATER_THAN},  // lower case first when only case differs
             Case{NORM_IGNORECASE, "Hello", -1, "hELLO", -1, CSTR_EQUAL},
             Case{NORM_IGNORECASE, "\xC0\xC1", -1, "\xE0\xE1", -1, CSTR_EQUAL},  // АБ / аб
             Case{0, "\xE5", -1, "\xB8", -1, CSTR_LESS_THAN},                    // е before ё
             Case{0, "abcX", 3, "abcY", 3, CSTR_EQUAL},                          // counts cut the texts
             Case{0, "ab", -1, "abc", -1, CSTR_LESS_THAN},
         })
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, c.countA, c.b, c.countB), c.expected) << c.a;
    // A result of 0 means failure and differs from the three CSTR_ results, so a null text or a
    // count of -2 cannot pass for an order.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "a", -2, "a", -1), 0);
}

TEST(FloatControl, TheWordIsOnlyRecorded) {
    EXPECT_EQ(_control87(0, 0), kDefaultControlWord);
    // The mask picks the six low bits and the new value 0 clears them; the returned word already
    // includes the change.
    EXPECT_EQ(_control87(0x0, 0x3F), kDefaultControlWord & ~0x3Fu);  // would unmask every exception
    EXPECT_EQ(_control87(0x33F, 0x33F), kDefaultControlWord);
}

}  // namespace
