#include "platform/vcl/core/wide_string.h"

#include <gtest/gtest.h>

namespace {

TEST(WideString, ConvertsWindows1251BothWays) {
    const AnsiString cyrillic("\xCF\xF0\xE8\xE2\xE5\xF2 \xB9" "1");  // Привет №1
    const WideString wide(cyrillic);
    EXPECT_EQ(wide.str(), u"\u041F\u0440\u0438\u0432\u0435\u0442 \u21161");
    EXPECT_EQ(wide.ToAnsiString(), cyrillic);
    // Characters the code page lacks (a pair of surrogates counts as one) become '?'.
    EXPECT_EQ(WideString(u"a\u4E2D\U0001F3B5b").ToAnsiString().str(), "a??b");
}

TEST(WideString, SubStringIsOneBased) {
    const WideString s(u"abcdef");
    EXPECT_EQ(s.SubString(2, 3).str(), u"bcd");
    EXPECT_EQ(s.SubString(0, 2).str(), u"ab");
    EXPECT_TRUE(s.SubString(7, 1).IsEmpty());
    EXPECT_EQ((s + WideString(u"g")).Length(), 7);
}

}  // namespace
