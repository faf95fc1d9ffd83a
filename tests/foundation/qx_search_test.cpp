#include "foundation/obj_list.h"
#include "foundation/qx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(QxSearch, FindStoresThePositionAndMinusOneContinues) {
    qx s("abcabc");
    char* hit = s.Find("bc", 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit - s.data, 1);
    EXPECT_EQ(s.searchPos, 1);
    s.AdvancePos(1);
    EXPECT_EQ(s.Find(qx("bc"), -1) - s.data, 4);
    EXPECT_EQ(s.searchPos, 4);
    EXPECT_EQ(s.Find("zz", -1), nullptr);
    EXPECT_EQ(s.searchPos, 4);  // a failed search keeps it

    EXPECT_EQ(s.FindChar('a', 1) - s.data, 3);
    EXPECT_EQ(s.FindChar('\0', 0) - s.data, 6);  // the terminator
    EXPECT_EQ(qx().Find("a", 0), nullptr);
    EXPECT_EQ(qx().FindChar('a', 0), nullptr);
}

TEST(QxSearch, PositionsOutsideTheTextAreRefused) {
    qx s("abcdef");
    s.searchPos = 5;
    s = "ab";  // the stored position now lies past the text
    EXPECT_EQ(s.Find("a", -1), nullptr);
    EXPECT_EQ(s.FindChar('a', -1), nullptr);
    EXPECT_EQ(s.Find("a", 3), nullptr);
    EXPECT_EQ(s.Find("a", -5), nullptr);
    EXPECT_FALSE(s.MatchAt("a", 7, 0));
    EXPECT_FALSE(s.IsInQuotes(-7));
    EXPECT_EQ(s.NextWordEnd(" ", -1), 2);  // the word scans clamp it

    qx raw;
    raw.Resize(3);  // raw bytes without terminator, as LoadFrom leaves them
    raw.data[0] = raw.data[1] = raw.data[2] = 'x';
    EXPECT_EQ(raw.Find("x", 0), nullptr);
    EXPECT_FALSE(raw.IsInQuotes(1));
    EXPECT_EQ(raw.ToAnsiString().str(), "xxx");
}

TEST(QxSearch, MatchAtComparesInPlace) {
    qx s("hello world");
    EXPECT_TRUE(s.MatchAt("world", 6, 0));
    EXPECT_TRUE(s.MatchAt("wor", 6, 3));
    EXPECT_FALSE(s.MatchAt("worlds", 6, 0));  // passes the end
    EXPECT_FALSE(s.MatchAt("hello", 1, 0));
    s.searchPos = 0;
    EXPECT_TRUE(s.MatchAt("hell", -1, 0));
}

TEST(QxSearch, AdvancePosStopsBeforeTheEnd) {
    qx s("abcd");
    s.AdvancePos(2);
    EXPECT_EQ(s.searchPos, 2);
    s.AdvancePos(10);
    EXPECT_EQ(s.searchPos, 3);
}

TEST(QxSearch, WordScans) {
    qx s("one  two");
    EXPECT_EQ(s.NextWordEnd(" ", 0), 3);
    EXPECT_EQ(s.NextWordEnd(" ", 3), 8);
    EXPECT_EQ(s.searchPos, 8);
    EXPECT_EQ(s.PrevWordStart(" ", 8), 5);
    EXPECT_EQ(s.PrevWordStart(" ", 5), 0);
    EXPECT_EQ(s.SkipChars("on", 0), 2);
    EXPECT_EQ(s.SkipChars(" ", 3), 5);
    EXPECT_EQ(s.NextWordEnd(" ", -3), 8);  // negative: from the stored position
}

TEST(QxQuotes, IsInQuotesAtEveryPosition) {
    struct Case {
        const char* text;
        std::vector<bool> inside;  // positions 0 .. length, then past the end
    };
    const Case cases[] = {
        {"a'bc'd", {false, true, true, true, true, false, false}},
        {"a'bc", {false, true, true, true, true}},
        // The apostrophe opens a nested level, the closing double quote a third.
        {"\"a'b\"c", {true, true, true, true, true, true, true}},
        {"'x'\"y\"", {true, true, true, true, true, true, false}},
        {"abc", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        const qx s(c.text);
        for (size_t pos = 0; pos < c.inside.size(); ++pos)
            EXPECT_EQ(s.IsInQuotes(static_cast<int32_t>(pos)), c.inside[pos]) << c.text << " at " << pos;
    }
}

TEST(QxQuotes, DeepNestingWrapsTheStack) {
    std::string text;
    for (int i = 0; i < 256; ++i) text += i % 2 ? '"' : '\'';  // 256 nested openings
    const qx s(text.c_str());
    EXPECT_TRUE(s.IsInQuotes(254));
    EXPECT_FALSE(s.IsInQuotes(1000));  // the 256th level empties the 8-bit stack
}

TEST(QxQuotes, QuoteBounds) {
    const qx s("ab'cd'ef");
    int32_t open = -1, close = -1;
    s.GetQuoteBounds(open, close, 3);
    EXPECT_EQ(open, 2);
    EXPECT_EQ(close, 5);
    open = 7, close = -1;
    s.GetQuoteBounds(open, close, 6);
    EXPECT_EQ(open, 7);  // not -1: left alone
    EXPECT_EQ(close, -1);
    open = -1;
    s.GetQuoteBounds(open, close, 1);
    EXPECT_EQ(open, -1);
    EXPECT_EQ(close, 2);
}

std::vector<std::vector<int32_t>> Ranges(const char* text) {
    FOBJLIST<qx::FRemoveStruct> list;
    qx(text).CollectQuotedRanges(list);
    std::vector<std::vector<int32_t>> out;
    for (auto* r = list.First(); r; r = list.Next()) out.push_back({r->start, r->length, r->quote});
    return out;
}

TEST(QxQuotes, CollectQuotedRanges) {
    using R = std::vector<std::vector<int32_t>>;
    EXPECT_EQ(Ranges("x\\'y'z'"), (R{{4, 3, '\''}}));  // the escaped quote does not count
    EXPECT_EQ(Ranges("\\'a'"), (R{{1, 3, '\''}}));     // too early to be escaped
    EXPECT_EQ(Ranges("a\"b'c'\"d"), (R{{3, 3, '\''}, {1, 6, '"'}}));
    // Open levels close at the terminator, innermost first.
    EXPECT_EQ(Ranges("'a\"b"), (R{{2, 3, '"'}, {0, 5, '\''}}));
    EXPECT_EQ(Ranges("plain"), R{});
}

}  // namespace
