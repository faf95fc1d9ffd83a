/*
 * Checks small text helpers: cutting and comparing at a position, replacing by a list of rules,
 * looking up values in case tables, editing definitions written as [Name#value], and finding
 * statements or closing brackets. Several report failure through a special value, such as 0,
 * _NotFound or false, while lists that are too long or definitions with too many separators throw
 * a plain text. Positions do not share one base, so the expected numbers show which one applies.
 */
#include "storage/texts/text_search.h"

#include "storage/texts/vformat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextSearch, SubstringsAndPositions) {
    // Positions count from 1 here, and a count beyond the end is cut short. Pos keeps 0 for "not
    // found", which is also its answer for an empty search text.
    EXPECT_EQ(SubString("abcdef", 2, 3), "bcd");
    EXPECT_EQ(SubString("abcdef", 5, 10), "ef");
    EXPECT_EQ(SubString("abcdef", 2, 0), "");
    EXPECT_EQ(SubString(AnsiString("ab\0cd", 5), 1, 5), "ab");
    EXPECT_EQ(Pos("abcabc", "ca"), 3);
    EXPECT_EQ(Pos("abc", ""), 0);
    // The last argument is how many characters to compare, so the x does not matter. A count of 0,
    // or one that runs past either text, is no match.
    EXPECT_TRUE(isStringEqualAtPos("abcd", 2, "bcx", 2));
    EXPECT_FALSE(isStringEqualAtPos("abcd", 2, "bcx", 3));
    EXPECT_FALSE(isStringEqualAtPos("abcd", 2, "bc", 0));
    EXPECT_FALSE(isStringEqualAtPos("abcd", 4, "de", 2));
    EXPECT_FALSE(isStringEqualAtPos("abcd", 1, "a", 2));

    char buffer[8];
    Copy(buffer, "abcdef", 3);
    EXPECT_STREQ(buffer, "abc");
    // The count is an upper limit: the source ends first, so the 8-byte buffer is enough.
    Copy(buffer, "abc", 9);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(ExtractZerroEnd("ab\0cd", 5), "ab");
    EXPECT_EQ(ExtractZerroEnd("abcd", 3), "abc");

    AnsiString list;
    AddWithSeparator(list, "a", ",");
    EXPECT_EQ(AddWithSeparator(list, "b", ","), "a,b");
}

TEST(TextSearch, CutAtEnds) {
    EXPECT_EQ(CutAtEnds("++a++", '+', true, true), "a");
    // The third argument adds the front to the cut, the fourth takes all repetitions and not just
    // one. With one taken from each end, three plus signs leave the middle one.
    EXPECT_EQ(CutAtEnds("+++", '+', true, false), "+");
    EXPECT_EQ(CutAtEnds("+++", '+', true, true), "");
    EXPECT_EQ(CutAtEnds("++a++", '+', false, true), "++a");
    EXPECT_EQ(CutAtEnds("", '+', true, true), "");
}

TEST(TextSearch, ReplaceAllAppliesRulesInTurn) {
    struct Case {
        const char* text;
        const char* rules;
        const char* result;
    };
    // Each rule works on the result of the one before: "a=b;b=c" turns "ab" into "bb" and then
    // "cc". Matches are taken from the left without overlap, so "aaa" gives "ba". A doubled sign
    // as in "a==" deletes, while rules without a value, without a search text or with a second
    // value are passed over.
    const Case cases[] = {
        {"a b 'a b'", "a b=X", "X 'a b'"},
        {"xax", "a==", "xx"},
        {"xax", "a=", "xax"},
        {"aaa", "aa=b", "ba"},
        {"ab", "a=b;b=c", "cc"},
        {"abc", "a=b=c;=x;c", "abc"},
        {"a;b", "", "a;b"},
        {"", "a=b", ""},
        {"say 'hi there' hi", "hi=yo", "say 'yo there' yo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.rules);
        EXPECT_EQ(ReplaceAll(c.text, c.rules, ';', '=', 1).str(), c.result);
    }
    // Control codes as separators let the rule contain the equals sign itself.
    EXPECT_EQ(ReplaceAll("a=b", "=\x02:", '\x01', '\x02', 1), "a:b");

    std::string many;
    for (int i = 0; i < 51; ++i) many += "a=b;";
    EXPECT_THROW(ReplaceAll("a", AnsiString(many), ';', '=', 1), const char*);
}

TEST(TextSearch, CaseTables) {
    // %v in the chosen entry stands for the key looked up, and default serves keys without an
    // entry.
    EXPECT_EQ(ConvertAssociation("x", "x=open %v;default=view %v"), "open x");
    EXPECT_EQ(ConvertAssociation("y", "x=open %v;default=view %v"), "view y");
    EXPECT_EQ(GetCaseValue("b", "a=1;b=2;default=0", false), "2");
    EXPECT_EQ(GetCaseValue("c", "a=1;b=2;default=0", false), "0");
    // With the last argument true the search goes from value to key, and the quotes around '2' are
    // ignored.
    EXPECT_EQ(GetCaseValue("2", "a=1;b='2';default=z", true), "b");
    EXPECT_EQ(GetCaseFloat("b", "a=1;b=2.5", false), 2.5L);
}

TEST(TextSearch, InlineDefinitions) {
    EXPECT_EQ(GetVariableDefValue("[Color#clRed]Text", "Color", "#"), "clRed");
    // A missing name, an empty value and an empty separator all give _NotFound, so callers have to
    // test for that word and not for an empty string.
    EXPECT_EQ(GetVariableDefValue("[Color#clRed]Text", "Size", "#"), "_NotFound");
    EXPECT_EQ(GetVariableDefValue("[Color#]Text", "Color", "#"), "_NotFound");
    // Without a closing bracket the value runs to the end of the text.
    EXPECT_EQ(GetVariableDefValue("x[Size#12", "Size", "#"), "12");
    EXPECT_EQ(GetVariableDefValue("[Color#clRed]", "Color", ""), "_NotFound");
    EXPECT_THROW(GetVariableDefValue("[Color#a#b#c]", "Color", "#"), const char*);
    EXPECT_EQ(RemoveVariableDef("[Color#clRed]Text", "Color", "#"), "Text");
    // All definitions of the name are changed; if there is none, the text comes back as it was and
    // nothing is inserted.
    EXPECT_EQ(SetVariableDefValue("[Color#clRed]Text[Color#clRed]", "Color", "clBlue", "#"),
              "[Color#clBlue]Text[Color#clBlue]");
    EXPECT_EQ(SetVariableDefValue("Text", "Color", "clBlue", "#"), "Text");
    EXPECT_EQ(SetVariableDefValue("[Int#a=b]", "Int", "c", "#"), "[Int#a=b]");
}

TEST(TextSearch, StatementsAndBrackets) {
    EXPECT_EQ(ExtractEquExpression(" ;a=1; b=2", 1), "a=1");
    EXPECT_EQ(ExtractEquExpression(" ;a=1; b=2", 6), "b=2");
    EXPECT_EQ(ExtractEquExpression(" ; ;", 1), "");
    EXPECT_EQ(ExtractEquExpression("", 1), "");

    int pos = -1;
    EXPECT_TRUE(GetRightClose("(a(b)c)d", 1, '(', ')', pos));
    // The position counts from 0. The inner pair raises and lowers the depth, so the bracket at 4
    // is passed and the one at 6 matches.
    EXPECT_EQ(pos, 6);
    // A bracket in quotes does not count towards the depth.
    EXPECT_TRUE(GetRightClose("(a')'b)", 1, '(', ')', pos));
    EXPECT_EQ(pos, 6);
    pos = -1;
    EXPECT_FALSE(GetRightClose("(a(b)", 1, '(', ')', pos));
    // Without a match the position is left untouched, so only the return value tells whether it is
    // usable.
    EXPECT_EQ(pos, -1);
    EXPECT_FALSE(GetRightClose("ab", 5, '(', ')', pos));
    // When both signs are the same there is no nesting, and the next one closes.
    EXPECT_TRUE(GetRightClose("|a|", 1, '|', '|', pos));
    EXPECT_EQ(pos, 2);
}

}  // namespace
