/*
 * Checks the script text helpers on short literals whose offsets can be counted by hand. Scanners
 * that return pointers are checked by subtracting the start of the buffer, while others report
 * progress through a position argument or a returned count. Quoted text, nested brackets and input
 * that ends early are the recurring edge cases.
 */
#include "expression/script_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScriptText, ExpressionTests) {
    EXPECT_EQ(IsExpression("'a+b'"), 0);
    EXPECT_EQ(IsExpression("name"), 0);
    EXPECT_EQ(IsExpression("f("), 1);
    EXPECT_EQ(IsExpression("a^2"), 1);
}

TEST(ScriptText, StatementsAndBrackets) {
    std::string text = "a='x;y';b";
    // The semicolon at offset 4 is quoted and skipped, so the statement ends at offset 7. With no
    // unquoted semicolon the result points at the terminating zero.
    EXPECT_EQ(FindStatementEnd(text.data()) - text.data(), 7);
    std::string none = "a='x;y'";
    EXPECT_EQ(*FindStatementEnd(none.data()), 0);

    std::string call = "f(a(b)')'c)d";
    // The scan starts just past the opening bracket. The inner pair closes at 5 and the bracket at
    // 7 is quoted, which leaves 10 as the match.
    EXPECT_EQ(FindRightClose(call.data() + 2, '(', ')') - call.data(), 10);
    EXPECT_EQ(FindRightClose(call.data() + 2, '{', '}'), nullptr);

    int length = -1;
    std::string body = "x=1;{a{b}';}'c}rest";
    char* start = ExtractBracketBody(body.data(), '{', '}', length);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(std::string(start, length), "a{b}';}'c");
    std::string open = "x{a";
    EXPECT_EQ(ExtractBracketBody(open.data(), '{', '}', length), nullptr);
    // A failed extraction overwrites the 9 left by the previous call.
    EXPECT_EQ(length, 0);
}

TEST(ScriptText, WordsAndComments) {
    int pos = 1;
    const AnsiString text = "  (abc,def)";
    EXPECT_EQ(GetWordFromPos(text, pos), "abc");
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(GetWordFromPos(text, pos), "def");
    EXPECT_EQ(GetWordFromPos(text, pos), "");
    EXPECT_EQ(ExtractVarName(text, 1), "abc");

    EXPECT_EQ(TrimComment("a//b"), "a");
    EXPECT_EQ(TrimComment("ab//"), "ab//");
    EXPECT_EQ(TrimComment("ab"), "ab");

    EXPECT_EQ(SkipBlockOfStr("  ab cd", " "), 4);
    EXPECT_EQ(SkipBlockOfStr("ab", " "), 2);
}

TEST(ScriptText, NumbersFromText) {
    int pos = -1;
    // The minus sign is dropped, and pos counts the characters up to the last digit: "x=-12.5" has
    // 7.
    EXPECT_EQ(GetNumberFromStr("x=-12.5mm", pos, false), 12.5L);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(GetNumberFromStr("v 3,25", pos, true), 3.25L);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(GetNumberFromStr("v 3,25", pos, false), 3.0L);
    EXPECT_EQ(GetNumberFromStr("none", pos, false), 0.0L);
    EXPECT_EQ(pos, 4);
}

TEST(ScriptText, DatesAndTimesByPattern) {
    int d = -1, mo = -1, y = -1, h = -1, mi = -1, s = -1;
    EXPECT_EQ(ReadAbsTimeLat("dd.MM.yyyy", "01.02.2003", d, mo, y, h, mi, s), 10);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(mo, 2);
    EXPECT_EQ(y, 2003);
    EXPECT_EQ(h, -1);

    d = mo = y = h = mi = s = -1;
    // Matching begins at the first digit, offset 3, and the 5 pattern characters bring the result
    // to 8.
    EXPECT_EQ(ReadAbsTimeLat("hh:mm", "at 12:30", d, mo, y, h, mi, s), 8);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(mi, 30);
    EXPECT_EQ(d, -1);

    // "дд.ММ.гг чч:мм:сс" in Windows-1251.
    const AnsiString russian = "\xE4\xE4.\xCC\xCC.\xE3\xE3 \xF7\xF7:\xEC\xEC:\xF1\xF1";
    EXPECT_EQ(ReadAbsTimeRus(russian, "31.12.99 23:59:58", d, mo, y, h, mi, s), 17);
    EXPECT_EQ(d, 31);
    EXPECT_EQ(mo, 12);
    EXPECT_EQ(y, 99);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(mi, 59);
    EXPECT_EQ(s, 58);

    d = -1;
    EXPECT_EQ(ReadAbsTimeLat("dd.MM.yyyy", "01", d, mo, y, h, mi, s), 10);
    EXPECT_EQ(d, 1);
}

}  // namespace
