#include "foundation/qx.h"

#include <gtest/gtest.h>

namespace {

TEST(QxCompare, OrdersByTheCollationRule) {
    struct Case {
        const char* a;
        const char* b;
        int compare;
        int compareNoCase;
    };
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"abc", "ABC", -1, 0},  // lower case first, but only as the last word
        {"ABC", "abd", -1, -1},  // the letters decide before the case
        {"b", "A", 1, 1},
        {"", "a", -1, -1},
        {"\xE5", "\xB8", -1, -1},  // е before ё
        {"\xB8", "\xE6", -1, -1},  // ё before ж
        {"z", "\xE0", -1, -1},     // Latin before Cyrillic
        {"\xC0", "\xE0", 1, 0},    // А against а
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qx(c.a).Compare(qx(c.b)), c.compare) << c.a << " / " << c.b;
        EXPECT_EQ(qx(c.b).Compare(qx(c.a)), -c.compare) << c.b << " / " << c.a;
        EXPECT_EQ(qx(c.a).CompareNoCase(qx(c.b)), c.compareNoCase) << c.a << " / " << c.b;
    }
}

TEST(QxCompare, RelationalOperatorsFollowCompare) {
    EXPECT_TRUE(qx("a") < qx("b"));
    EXPECT_FALSE(qx("a") > qx("b"));
    EXPECT_TRUE(qx("b") > qx("a"));
    EXPECT_FALSE(qx("a") < qx("a"));
    EXPECT_FALSE(qx("a") > qx("a"));
}

TEST(QxCompare, StringWithoutBufferCannotBeCompared) {
    const qx none, a("a");
    EXPECT_EQ(none.Compare(a), -2);
    EXPECT_EQ(a.Compare(none), -2);
    EXPECT_EQ(none.CompareNoCase(none), -2);
    EXPECT_FALSE(none < a);
    EXPECT_FALSE(none > a);
}

}  // namespace
