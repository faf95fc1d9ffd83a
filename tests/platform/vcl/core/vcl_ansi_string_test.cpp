/*
 * Pins down the rules of the byte string: positions count from 1, zero bytes may be part of the
 * text, and case folding covers Cyrillic letters in Windows-1251. Indexing throws outside the
 * text, while SubString and Pos accept odd positions and empty input and answer with a shorter
 * text or 0.
 */
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/core/exception.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiString, HoldsBytesAndNeverANullText) {
    const AnsiString empty;
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(AnsiString(static_cast<const char*>(nullptr)).c_str(), "");
    // The length is passed because a plain C string would end at the first zero byte.
    const AnsiString withZero("a\0b", 3);
    EXPECT_EQ(withZero.Length(), 3);
    EXPECT_EQ(withZero[2], '\0');
}

TEST(AnsiString, IndexesFromOneAndRefusesOutside) {
    AnsiString s("abc");
    EXPECT_EQ(s[1], 'a');
    EXPECT_EQ(s[3], 'c');
    s[2] = 'X';
    EXPECT_EQ(s, "aXc");
    EXPECT_THROW(s[0], ERangeError);
    EXPECT_THROW(s[4], ERangeError);
}

TEST(AnsiString, CutsSearchesAndJoins) {
    const AnsiString s("Hello, world");
    EXPECT_EQ(s.SubString(1, 5), "Hello");
    EXPECT_EQ(s.SubString(8, 100), "world");
    // A start of 0 is moved to 1 and the count stays 2, so the result is "He" and not "H".
    EXPECT_EQ(s.SubString(0, 2), "He");
    EXPECT_EQ(s.SubString(13, 1), "");
    EXPECT_EQ(s.Pos("world"), 8);
    EXPECT_EQ(s.Pos("xyz"), 0);
    EXPECT_EQ(s.Pos(""), 0);
    EXPECT_EQ("<" + s.SubString(1, 5) + '>' + ">", "<Hello>>");
    AnsiString grown("ab");
    grown.SetLength(4);
    EXPECT_EQ(grown, AnsiString("ab\0\0", 4));
    EXPECT_EQ(grown.SetLength(1), "a");
}

TEST(AnsiString, ComparesBytesAndFoldsCyrillicCase) {
    EXPECT_TRUE(AnsiString("abc") == "abc");
    EXPECT_TRUE(AnsiString("abc") != "abC");
    EXPECT_TRUE(AnsiString("abc") < "abd");
    EXPECT_TRUE(AnsiString("\xE0") > "z");  // bytes compare unsigned
    // The two cases of each Cyrillic letter here lie 0x20 apart, as E7 and C7 do.
    EXPECT_EQ(AnsiString("Body \xE7\xE2\xF3\xEA").UpperCase(), "BODY \xC7\xC2\xD3\xCA");
    EXPECT_EQ(AnsiString("BODY \xC7\xC2\xD3\xCA").LowerCase(), "body \xE7\xE2\xF3\xEA");
}

}  // namespace
