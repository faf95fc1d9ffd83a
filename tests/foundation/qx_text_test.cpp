/*
 * Checks the qx functions that cut, trim, unquote and translate text, and ExpandTabs. SubStr, Trim
 * and Unquote return a new string, while UnquoteInPlace, the Translate functions, ReplaceChar and
 * ExpandTabs change the string they are given.
 */
#include "foundation/qx.h"

#include "qx_text_of.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QxText, SubStrClampsItsRange) {
    const qx s("abcdef");
    struct Case {
        int start, n;
        std::string expected;
    };
    // A negative start uses up part of the length: -2 with 4 covers positions -2 to 1, which
    // leaves "ab".
    const Case cases[] = {{1, 3, "bcd"}, {4, 100, "ef"}, {6, 1, ""}, {9, 1, ""}, {2, 0, ""}, {2, -1, ""}, {-2, 4, "ab"}};
    for (const Case& c : cases) EXPECT_EQ(Text(s.SubStr(c.start, c.n)), c.expected) << c.start << "," << c.n;
    EXPECT_EQ(Text(qx().SubStr(0, 3)), "");
}

TEST(QxText, Trim) {
    struct Case {
        const char* text;
        bool left, right;
        std::string expected;
    };
    const Case cases[] = {
        {"  ab  ", true, false, "ab  "}, {"  ab  ", false, true, "  ab"}, {"  ab  ", true, true, "ab"},
        {"    ", true, true, ""},        {"ab", true, true, "ab"},       {"xxaxx", true, false, "axx"},
    };
    for (const Case& c : cases) {
        const char* set = c.text[0] == 'x' ? "x" : " ";
        EXPECT_EQ(Text(qx(c.text).Trim(set, c.left, c.right)), c.expected) << c.text;
    }
    EXPECT_EQ(qx().Trim(" ", true, true).count, 0);  // no text stays no text
}

TEST(QxText, Unquote) {
    struct Case {
        const char* text;
        bool left, right;
        std::string expected;
    };
    const Case cases[] = {
        {"'abc'", true, true, "abc"}, {"x'abc'y", true, true, "abc"}, {"'abc", true, true, ""},
        {"abc'", true, true, "abc'"}, {"abc", true, true, "abc"},     {"''", true, true, ""},
        {"'", true, true, "'"},          {"x'y", true, true, ""},        {"abc", false, true, ""},        {"\"a'b\"", true, true, "a'b"},
        {"'ab'c", true, false, "ab'c"}, {"", true, true, ""},
    };
    // The flags choose the sides to cut: with left alone, "'ab'c" loses only its opening quote. A
    // single quote with text after it, as in "'abc", gives the empty text, yet "abc'" and "'" come
    // back unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(Text(qx(c.text).Unquote(quotesSymbols, c.left, c.right)), c.expected) << c.text;
    EXPECT_EQ(Text(qx().Unquote(quotesSymbols, true, true)), "");

    qx s("  'v'");
    s.UnquoteInPlace();
    EXPECT_EQ(Text(s), "v");
}

TEST(QxText, TranslateChars) {
    struct Case {
        const char* pairs;
        char dir;
        std::string expected;
    };
    // The string holds pairs of characters; direction 0 turns the first into the second, 1 the
    // reverse. So "ab" makes "abcb" into "bbcb" or "aaca". The odd-length "abc" changes nothing.
    const Case cases[] = {{"ab", 0, "bbcb"}, {"ab", 1, "aaca"}, {"abc", 0, "abcb"}, {"*_?_", 0, "abcb"}};
    for (const Case& c : cases) {
        qx s("abcb");
        s.TranslateChars(c.pairs, c.dir);
        EXPECT_EQ(Text(s), c.expected) << c.pairs << " " << int(c.dir);
    }
    qx name("a*b?c:");
    name.TranslateChars("*_?_:_", 0);
    EXPECT_EQ(Text(name), "a_b_c_");

    qx s("x;'a;b';\"c;'d;\"e;");
    s.TranslateCharsInQuotes(";\x01", 0);  // the apostrophe inside "..." ends that passage here
    // The literal is split after \x01 because a following b would be read as another hex digit.
    EXPECT_EQ(Text(s), "x;'a\x01" "b';\"c\x01'd;\"e\x01");
    s.ReplaceChar('\x01', '#');
    EXPECT_EQ(Text(s), "x;'a#b';\"c#'d;\"e#");
}

TEST(QxText, ExpandTabs) {
    struct Case {
        const char* text;
        int width;
        std::string expected;
    };
    // A tab fills up to the next multiple of the width: after "ab" with width 4 it becomes two
    // spaces, after "abc" one.
    const Case cases[] = {
        {"\tx", 4, "    x"}, {"ab\tx", 4, "ab  x"}, {"abc\tx", 4, "abc x"}, {"a\tb\tc", 2, "a b c"}, {"\t\t", 3, "      "},
        {"no tabs", 4, "no tabs"},
    };
    for (const Case& c : cases) {
        qx s(c.text);
        ExpandTabs(s, c.width);
        EXPECT_EQ(Text(s), c.expected) << c.text;
    }
}

}  // namespace
