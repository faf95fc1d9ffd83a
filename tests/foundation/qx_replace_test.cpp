#include "foundation/qx.h"

#include "qx_text_of.h"
#include "support/cpu_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QxReplace, ReplaceEveryOccurrence) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        bool skipQuoted;
        std::string expected;
    };
    const Case cases[] = {
        {"abcab", "ab", "xyz", false, "xyzcxyz"},
        {"abcab", "ab", "", false, "c"},
        {"aaaa", "aa", "b", false, "bb"},  // finds never overlap
        {"ab'ab'", "ab", "X", true, "X'ab'"},
        {"ab'ab'", "ab", "X", false, "X'X'"},
        {"abc", "zz", "X", false, "abc"},
        {"abc", "", "X", false, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(qx(c.text).Replace(qx(c.what), qx(c.with), c.skipQuoted)), c.expected) << c.text;
    EXPECT_EQ(Text(qx("abc").Replace(qx("b"), qx(), false)), "abc");
    EXPECT_EQ(qx().Replace(qx("a"), qx("b"), false).count, 0);
}

TEST(QxReplace, ReplaceByListRules) {
    struct Case {
        const char* text;
        const char* rules;
        bool removeOverlaps, skipQuoted;
        std::string expected;
    };
    const Case cases[] = {
        // The expression engine's rules: the names are quoted to protect their characters.
        {"a||b&&c", "'||'=+;'&&'=*", true, false, "a+b*c"},
        {"a||b&&c||'x||y'", "'||'=+;'&&'=*", true, true, "a+b*c+'x||y'"},
        {"\"a 'a' a\" a 'a", "a=1", false, true, "\"a 'a' a\" 1 'a"},  // nested, and open to the end
        {"ab", "ab=1;b=2", true, false, "1"},
        {"xab", "x=1=2;ab=Q", true, false, "xQ"},  // three parts: no rule
        {"a;b", "';'=semi", false, false, "asemib"},
        {"k=v", "'='=:", false, false, "k:v"},
        {"cat dog", "cat=dog;dog=cat", true, false, "dog cat"},  // values are not searched again
        {"abc", "zz=1", false, false, "abc"},
        {"abc", ";;", false, false, "abc"},
        {"abc", "''=X;b=Y", false, false, "aYc"},  // an empty name matches nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(qx(c.text).ReplaceByList(qx(c.rules), c.removeOverlaps, c.skipQuoted)), c.expected)
            << c.text << " / " << c.rules;
}

TEST(QxReplace, OverlappingRulesNeverCopyBackwards) {
    // "bcd" starts inside "ab" and is not shorter, so thinning keeps both; the earlier
    // find wins and the later one is dropped.
    EXPECT_EQ(Text(qx("abcd").ReplaceByList(qx("ab=X;bcd=Y"), true, false)), "Xcd");
    EXPECT_EQ(Text(qx("abcd").ReplaceByList(qx("ab=X;bcd=Y"), false, false)), "Xcd");
    EXPECT_EQ(Text(qx("abcdabcd").ReplaceByList(qx("bcd=Y;ab=X"), false, false)), "XcdXcd");
    EXPECT_EQ(Text(qx("aaa").ReplaceByList(qx("a=1;aa=2"), false, false)), "111");
    EXPECT_EQ(Text(qx("aaa").ReplaceByList(qx("a=1;aa=2"), true, false)), "21");
    // A find thins others only while it is still there, and the rules take turns in
    // their order: "cd" goes before it can remove "de", unless it comes first.
    EXPECT_EQ(Text(qx("abcde").ReplaceByList(qx("abc=1;cd=2;de=3"), true, false)), "13");
    EXPECT_EQ(Text(qx("abcde").ReplaceByList(qx("cd=2;abc=1;de=3"), true, false)), "1de");
    // Equal finds at one offset: the earlier rule wins.
    EXPECT_EQ(Text(qx("xy").ReplaceByList(qx("x=1;x=2"), true, false)), "1y");
}

TEST(QxReplace, LongTextsTakeLinearTime) {
    constexpr int n = 200000;
    std::string quotedWords;
    for (int i = 0; i < n / 6; ++i) quotedWords += "'a' a ";
    std::string expected;
    for (int i = 0; i < n / 6; ++i) expected += "'a' 1 ";
    struct Case {
        std::string text;
        bool skipQuoted;
        std::string expected;
    };
    const Case cases[] = {
        {std::string(n, 'a'), false, std::string(n / 2, '2')},
        {quotedWords, true, expected},
    };
    for (const Case& c : cases) {
        const double start = CpuSeconds();
        const qx replaced = qx(c.text.c_str()).ReplaceByList(qx("a=1;aa=2"), true, c.skipQuoted);
        const double seconds = CpuSeconds() - start;
        EXPECT_EQ(Text(replaced), c.expected);
        EXPECT_LT(seconds, 5.0);  // well under a second of processor time; pairwise thinning took minutes
    }
}

TEST(QxReplace, UnusableInputGivesACopy) {
    EXPECT_EQ(Text(qx("abc").ReplaceByList(qx(), true, false)), "abc");
    EXPECT_EQ(Text(qx("abc").ReplaceByList(qx(""), true, false)), "abc");
    EXPECT_EQ(qx().ReplaceByList(qx("a=b"), true, false).count, 0);
}

}  // namespace
