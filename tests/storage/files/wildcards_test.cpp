/*
 * Checks the wildcard functions, which compare case-sensitively. MatchWildcard takes the mask
 * first and must use up the whole text, except that an empty mask matches everything;
 * WildcardMatch takes the name first and lets an empty mask match only an empty name.
 */
#include "storage/files/wildcards.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Wildcards, MatchWildcardTable) {
    struct Case {
        const char* mask;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"*.wav", "kick.wav", true}, {"*.wav", "kick.wave", false}, {"k?ck*", "kick", true},
        {"", "x", true},             {"a", "", false},              {"*", "", true},
        {"a*b*c", "axxbyyc", true},  {"a*b*c", "axxbyy", false},    {"*a*a*b", "aaaaab", true},
        {"?", "", false},            {"Abc", "abc", false},         {"a*", "a", true},
        {"*?", "a", true},           {"a**", "a", true},            {"a*c", "abcbc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.text);
        EXPECT_EQ(MatchWildcard(c.mask, c.text, '*', '?'), c.match);
    }
}

TEST(Wildcards, ManyStarsStayFast) {
    // With no 'b' in the text, a matcher that retried every split between the stars would take
    // practically forever to say no.
    const std::string text(4000, 'a');
    EXPECT_FALSE(MatchWildcard("*a*a*a*a*a*a*a*a*a*a*b", text.c_str(), '*', '?'));
}

TEST(Wildcards, WildcardMatchTakesTheNameFirst) {
    EXPECT_TRUE(WildcardMatch("", "", '*', '?'));
    EXPECT_FALSE(WildcardMatch("x", "", '*', '?'));
    EXPECT_TRUE(WildcardMatch("kick.wav", "*.wav", '*', '?'));
    EXPECT_TRUE(WildcardMatchText("kick", "k?ck", '*', '?'));
}

TEST(Wildcards, IsMaskEqualIsAPrefixTest) {
    EXPECT_TRUE(IsMaskEqual("abcdef", "abc"));
    EXPECT_FALSE(IsMaskEqual("ab", "abc"));
    EXPECT_TRUE(IsMaskEqual("axc", "a?c"));
    // True although the text has no 'x': what follows the star is not required. Without a star,
    // text left over after the mask is accepted too.
    EXPECT_TRUE(IsMaskEqual("abcdef", "ab*x"));
    EXPECT_FALSE(IsMaskEqual("Abc", "abc"));
    EXPECT_TRUE(IsMaskEqual("T22", "T?"));
    EXPECT_FALSE(IsMaskEqual("X", "T?"));
}

}  // namespace
